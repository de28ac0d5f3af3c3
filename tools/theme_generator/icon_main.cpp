// Writes the application icon into an icon theme folder: the pixel icon at the sizes that
// desktops ask for most, and the scalable one.
//
//   kubrano-icon-generator FOLDER NAME
//
// makes FOLDER/SIZExSIZE/apps/NAME.png for each size and FOLDER/scalable/apps/NAME.svg.

#include <QFile>
#include <QImageWriter>
#include <cstdio>
#include <filesystem>
#include <string>

#include "pictures.h"

namespace {

namespace fs = std::filesystem;

constexpr int icon_sizes[] = {48, 64, 128, 256};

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

bool generate(const fs::path& root, const std::string& name) {
    bool ok = true;
    for (int size : icon_sizes) {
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: kubrano-icon-generator FOLDER NAME\n");
        return 2;
    }
    return generate(argv[1], argv[2]) ? 0 : 1;
}
