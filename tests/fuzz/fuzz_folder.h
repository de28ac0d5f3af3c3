// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private folder for a fuzz target's files, made once per process, and the writing of an
// input's bytes into it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kubrano::fuzz {

inline QDir& fuzz_folder() {
    static QTemporaryDir dir;
    static QDir folder(dir.path());
    return folder;
}

inline QString write_fuzz_file(const QString& name, const QByteArray& bytes) {
    const QString path = fuzz_folder().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
    return path;
}

}  // namespace kubrano::fuzz
