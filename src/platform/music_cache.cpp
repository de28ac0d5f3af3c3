// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/music_cache.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kubrano::platform {
namespace {

namespace fs = std::filesystem;

// Part of every key: a renderer that sounds different must not find the old files.
constexpr std::string_view renderer_version = "kubrano-render-music 1; wave, 16-bit stereo";
constexpr const char* renderer_name = "kubrano-render-music";
constexpr const char* extension = ".wav";
// A renderer ended halfway leaves its temporary file; one this old belongs to no running render.
constexpr auto stale_after = std::chrono::hours(1);

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string cache_home() {
    // The XDG base directories ignore a relative path.
    if (const std::string xdg = environment("XDG_CACHE_HOME"); !xdg.empty() && xdg.front() == '/') {
        return xdg;
    }
    const std::string home = environment("HOME");
    return home.empty() ? std::string() : home + "/.cache";
}

std::string renderer_beside_program() {
    if (QCoreApplication::instance() == nullptr) return {};
    const QFileInfo program(QCoreApplication::applicationDirPath() + "/" + renderer_name);
    return program.isFile() && program.isExecutable() ? program.filePath().toStdString()
                                                      : std::string();
}

void add_number(QCryptographicHash& hash, std::int64_t value) {
    hash.addData(QByteArray::number(static_cast<qlonglong>(value)).append('\n'));
}

// Only what the cache itself made: a folder or a device under one of its names stays.
void remove_own_file(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (!error && (fs::is_regular_file(status) || fs::is_symlink(status))) fs::remove(file, error);
}

}  // namespace

std::vector<std::string> soundfonts_in_use() {
    std::vector<std::string> fonts;
    // SDL_mixer reads the same variable, with the same separator.
    if (const std::string named = environment("SDL_SOUNDFONTS"); !named.empty()) {
        for (const QString& font : QString::fromStdString(named).split(';', Qt::SkipEmptyParts)) {
            fonts.push_back(font.toStdString());
        }
        return fonts;
    }
    std::error_code error;
    if (fs::is_regular_file(installed_soundfont, error)) fonts.emplace_back(installed_soundfont);
    return fonts;
}

MusicCacheSettings default_music_cache_settings() {
    MusicCacheSettings settings;
    if (const std::string home = cache_home(); !home.empty())
        settings.folder = home + "/kubrano/music";
    settings.renderer = renderer_beside_program();
    settings.soundfonts = soundfonts_in_use();
    return settings;
}

MusicCache::MusicCache(MusicCacheSettings settings, int rate)
    : settings_(std::move(settings)), rate_(rate) {}

MusicCache::~MusicCache() {
    for (auto& [key, process] : running_) {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
    }
}

std::string MusicCache::key(std::span<const std::uint8_t> midi) const {
    if (settings_.folder.empty() || settings_.renderer.empty() || settings_.soundfonts.empty()) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(renderer_version.data(), renderer_version.size()));
    add_number(hash, rate_);
    for (const std::string& font : settings_.soundfonts) {
        std::error_code error;
        const auto size = fs::file_size(font, error);
        if (error) return {};
        const auto changed = fs::last_write_time(font, error);
        if (error) return {};
        hash.addData(QByteArray::fromStdString(font).append('\n'));
        add_number(hash, static_cast<std::int64_t>(size));
        add_number(hash, changed.time_since_epoch().count());
    }
    hash.addData(QByteArrayView(midi.data(), static_cast<qsizetype>(midi.size())));
    // 128 bits tell any two tunes apart and keep the name short.
    return hash.result().toHex().left(32).toStdString();
}

std::string MusicCache::file_of(const std::string& key) const {
    return settings_.folder + "/" + key + extension;
}

std::string MusicCache::prepare(std::span<const std::uint8_t> midi) {
    const std::string tune = key(midi);
    if (tune.empty() || rendering(tune)) return tune;
    std::error_code error;
    if (!fs::is_regular_file(file_of(tune), error)) start(tune, midi);
    return tune;
}

std::string MusicCache::rendered(const std::string& key) {
    // The renderer renames the file into place whole: once it is there it is complete, even
    // before the renderer's end has been seen.
    if (key.empty()) return {};
    const std::string file = file_of(key);
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return {};
    // The folder keeps what was used last; a read-only folder just keeps its order.
    fs::last_write_time(file, fs::file_time_type::clock::now(), error);
    return file;
}

void MusicCache::discard(const std::string& key, const std::string& reason) {
    remove_own_file(file_of(key));
    say_once("the music is synthesised live and rendered anew: " + reason);
}

void MusicCache::start(const std::string& key, std::span<const std::uint8_t> midi) {
    std::error_code error;
    fs::create_directories(settings_.folder, error);
    if (error) {
        say_once("no music cache in \"" + settings_.folder + "\" (" + error.message() +
                 "); the music is synthesised live");
        return;
    }
    auto process = std::make_unique<QProcess>();
    QStringList arguments{QString::number(rate_), QString::fromStdString(file_of(key))};
    for (const std::string& font : settings_.soundfonts) {
        arguments << QString::fromStdString(font);
    }
    process->setProgram(QString::fromStdString(settings_.renderer));
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice());
    QProcess* child = process.get();
    QObject::connect(
        child, &QProcess::finished, child, [this, key](int code, QProcess::ExitStatus status) {
            if (status == QProcess::CrashExit) {
                finished(key, "the renderer crashed");
            } else if (code != 0) {
                finished(key, "the renderer failed with status " + std::to_string(code));
            } else {
                finished(key, {});
            }
        });
    QObject::connect(child, &QProcess::errorOccurred, child,
                     [this, key, child](QProcess::ProcessError problem) {
                         if (problem == QProcess::FailedToStart) {
                             finished(key, child->errorString().toStdString());
                         }
                     });
    running_.emplace(key, std::move(process));
    child->start();
    child->write(reinterpret_cast<const char*>(midi.data()), static_cast<qint64>(midi.size()));
    child->closeWriteChannel();
}

void MusicCache::finished(const std::string& key, const std::string& failure) {
    const auto found = running_.find(key);
    if (found == running_.end()) return;
    std::unique_ptr<QProcess> process = std::move(found->second);
    running_.erase(found);
    if (!failure.empty()) {
        // The renderer's own first line says best what went wrong.
        const QString said = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        say_once("the music is synthesised live: " +
                 (said.isEmpty() ? failure : said.section('\n', 0, 0).toStdString()));
    }
    // It is inside its own signal: it goes once that has returned.
    process.release()->deleteLater();
    prune();
}

void MusicCache::prune() {
    struct Entry {
        fs::path path;
        fs::file_time_type changed;
    };
    std::vector<Entry> tunes;
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(settings_.folder, error)) {
        std::error_code ignored;
        const fs::file_time_type changed = entry.last_write_time(ignored);
        if (ignored || !entry.is_regular_file(ignored)) continue;
        const std::string name = entry.path().filename().string();
        if (name.ends_with(extension)) {
            tunes.push_back({entry.path(), changed});
        } else if (name.find(std::string(extension) + ".tmp-") != std::string::npos &&
                   now - changed > stale_after) {
            fs::remove(entry.path(), ignored);
        }
    }
    if (tunes.size() <= settings_.keep) return;
    std::sort(tunes.begin(), tunes.end(),
              [](const Entry& a, const Entry& b) { return a.changed > b.changed; });
    for (std::size_t i = settings_.keep; i < tunes.size(); ++i) {
        std::error_code ignored;
        fs::remove(tunes[i].path, ignored);
    }
}

void MusicCache::say_once(const std::string& line) {
    if (said_) return;
    said_ = true;
    std::fprintf(stderr, "kubrano: %s\n", line.c_str());
}

}  // namespace kubrano::platform
