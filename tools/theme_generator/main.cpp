// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the default theme into a folder: the theme file, its picture, its ten sound effects,
// its music, and the About logo. The same program always writes the same bytes, so the assets
// in the repository can be checked against it.
//
//   kubrano-theme-generator FOLDER

#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pictures.h"
#include "sound_effects.h"
#include "theme_tune.h"

namespace {

namespace fs = std::filesystem;
using kubrano::theme::SoundEffect;

constexpr const char* theme_folder = "default";  // beside default.zth
constexpr const char* picture_name = "tiles.bmp";
constexpr const char* tune_name = "kubrano_theme.mid";
constexpr const char* logo_name = "about_logo.bmp";

bool write_bytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool write_text(const fs::path& file, const std::string& text) {
    return write_bytes(file, {text.begin(), text.end()});
}

// BMP rather than PNG: Qt's own writer, so the bytes do not change with the compression
// library's version.
bool write_picture(const fs::path& file, const QImage& image) {
    QImageWriter writer(QString::fromStdString(file.string()), "bmp");
    return writer.write(image);
}

std::string theme_file(const std::vector<SoundEffect>& sounds) {
    const std::string folder = std::string(theme_folder) + "/";
    std::string text = "; Kubrano's default theme, written by tools/theme_generator: ";
    text += "edit the generator, not this file.\n";
    text += "[Graphics]\n";
    text += "bitmaps_file=" + folder + picture_name + "\n";
    text += "[Sounds]\n";
    for (const SoundEffect& s : sounds) text += s.name + "=" + folder + s.name + ".wav\n";
    text += "[Music]\n";
    text += "midifile=" + folder + tune_name + "\n";
    return text;
}

bool generate(const fs::path& out) {
    const fs::path theme = out / theme_folder;
    std::error_code error;
    fs::create_directories(theme, error);
    if (error) {
        std::fprintf(stderr, "kubrano-theme-generator: cannot make %s: %s\n", theme.c_str(),
                     error.message().c_str());
        return false;
    }
    bool ok = true;
    auto check = [&](bool written, const fs::path& file) {
        if (!written)
            std::fprintf(stderr, "kubrano-theme-generator: cannot write %s\n", file.c_str());
        ok = ok && written;
    };
    const auto sounds = kubrano::theme::make_sound_effects();
    check(write_text(out / "default.zth", theme_file(sounds)), out / "default.zth");
    check(write_picture(theme / picture_name, kubrano::theme::tile_sheet()), theme / picture_name);
    for (const SoundEffect& s : sounds) {
        const fs::path file = theme / (s.name + ".wav");
        check(write_bytes(file, kubrano::theme::wave_file(s.samples)), file);
    }
    check(write_bytes(theme / tune_name, kubrano::theme::theme_tune()), theme / tune_name);
    check(write_picture(out / logo_name, kubrano::theme::about_logo()), out / logo_name);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kubrano-theme-generator FOLDER\n");
        return 2;
    }
    return generate(argv[1]) ? 0 : 1;
}
