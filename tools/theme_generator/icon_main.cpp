// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the application icon into an icon theme folder: the pixel icon at the given sizes, and
// the scalable one.
//
//   kubrano-icon-generator FOLDER NAME SIZE...
//
// makes FOLDER/SIZExSIZE/apps/NAME.png for each size and FOLDER/scalable/apps/NAME.svg.

#include <QFile>
#include <QImageWriter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pictures.h"

namespace {

namespace fs = std::filesystem;

bool make_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "kubrano-icon-generator: cannot make %s: %s\n", folder.c_str(),
                     error.message().c_str());
    }
    return !error;
}

bool written(bool ok, const fs::path& file) {
    if (!ok) std::fprintf(stderr, "kubrano-icon-generator: cannot write %s\n", file.c_str());
    return ok;
}

bool write_png(const fs::path& file, const QImage& image) {
    QImageWriter writer(QString::fromStdString(file.string()), "png");
    return written(writer.write(image), file);
}

bool write_svg(const fs::path& file, const QString& text) {
    QFile out(QString::fromStdString(file.string()));
    const QByteArray bytes = text.toUtf8();
    return written(out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       out.write(bytes) == bytes.size() && out.flush(),
                   file);
}

bool write_icons(const fs::path& root, const std::string& name, const std::vector<int>& sizes) {
    bool ok = true;
    for (int size : sizes) {
        const fs::path folder = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        ok = make_folder(folder) &&
             write_png(folder / (name + ".png"), kubrano::theme::icon(size)) && ok;
    }
    const fs::path scalable = root / "scalable" / "apps";
    return make_folder(scalable) &&
           write_svg(scalable / (name + ".svg"), kubrano::theme::icon_svg()) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kubrano-icon-generator FOLDER NAME SIZE...\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // Eight cells a side, each big enough for its two edges and a gradient between them.
        if (size < 32 || size > 1024) {
            std::fprintf(stderr, "kubrano-icon-generator: size %s is not within 32..1024\n",
                         argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    return write_icons(argv[1], argv[2], sizes) ? 0 : 1;
}
