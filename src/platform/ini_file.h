// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings and theme files in the classic INI format. Section and key names match without regard
// to case; only lines that begin with ";" are comments, so a ";" inside a value belongs to it
// (the winlist lists end every item with one); values are trimmed and lose one pair of
// surrounding quotes. Files are UTF-8, but a line that is not valid UTF-8 is read as Latin-1,
// so an older file loses nothing.
//
// A save rewrites the whole file atomically: lines this program does not know (other sections,
// other keys, comments) are written back byte for byte, and a failed save leaves the old file
// as it was.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

namespace kubrano::platform {

class IniFile {
  public:
    // Longer values are cut to this many characters when read.
    static constexpr int max_value_length = 1023;

    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    // Reads the file. A missing file reads as empty and is no error; a file that cannot be read
    // (a folder, no permission) leaves the contents empty and returns false with a reason.
    bool load(QString* error = nullptr);
    bool exists() const;

    // The value of the first matching key in the first matching section; empty when missing.
    QString value(QStringView section, QStringView key) const;
    bool contains(QStringView section, QStringView key) const;
    // Every key of the first matching section with its value, in file order; a key that comes
    // again is left out, as value() finds only the first.
    std::vector<std::pair<QString, QString>> pairs(QStringView section) const;

    // Replaces the value in place, or adds the key at the end of its section, or adds the
    // section at the end of the file.
    void set_value(QStringView section, QStringView key, const QString& value);

    // Writes the whole file and replaces the old one in one step. Returns false with a reason
    // when the system refuses; the old file is then untouched.
    bool save(QString* error = nullptr);

    // Tells one state of the file from another: a digest of its bytes as last loaded or saved,
    // empty for no file. Differs when someone else has written the file in the meantime.
    const QByteArray& fingerprint() const { return fingerprint_; }

  private:
    struct Line {
        enum class Kind { other, section, pair };
        Kind kind = Kind::other;
        QByteArray raw;  // the line as it stood in the file, without its line end
        QString name;    // the section name, or the key
        QString value;   // a pair's value, trimmed and unquoted
    };

    static Line parse_line(const QByteArray& raw);
    static Line make_pair(QStringView key, const QString& value);
    static Line make_section(QStringView name);

    // Index of the first section line with this name, or -1.
    int find_section(QStringView section) const;
    // Index of the first pair with this key in the section whose header is at `header`, or -1.
    int find_key(int header, QStringView key) const;
    // One past the last non-blank line of the section whose header is at `header`.
    int section_insert_point(int header) const;

    QString path_;
    std::vector<Line> lines_;
    bool crlf_ = false;  // the loaded file ended its lines with CR LF: keep it that way
    QByteArray fingerprint_;
};

// Puts `data` in place of the file in one step, or leaves the file as it was and returns false
// with a reason.
bool replace_file(const QString& path, const QByteArray& data, QString* error = nullptr);

}  // namespace kubrano::platform
