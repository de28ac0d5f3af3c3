// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/music_cache.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/music_loop.h"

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

// A message quotes at most this much of what a renderer said.
constexpr std::size_t quoted_error_bytes = 200;

// The last line of the renderer's output, which is its reason when it fails; of a longer line,
// its end, cut between whole UTF-8 sequences.
std::string last_line(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (const std::size_t newline = text.rfind('\n'); newline != std::string_view::npos)
        text.remove_prefix(newline + 1);
    if (text.size() <= quoted_error_bytes) return std::string(text);
    text.remove_prefix(text.size() - quoted_error_bytes);
    while (!text.empty() && (static_cast<unsigned char>(text.front()) & 0xC0U) == 0x80U)
        text.remove_prefix(1);
    return "..." + std::string(text);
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
    for (auto& [key, render] : running_) {
        render.process->disconnect();
        render.process->kill();
        render.process->waitForFinished(1000);
        remove_unfinished(key, render);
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
    Render render;
    render.process = std::make_unique<QProcess>();
    QProcess* child = render.process.get();
    QStringList arguments{QString::number(rate_), QString::fromStdString(file_of(key))};
    for (const std::string& font : settings_.soundfonts) {
        arguments << QString::fromStdString(font);
    }
    child->setProgram(QString::fromStdString(settings_.renderer));
    child->setArguments(arguments);
    child->setStandardOutputFile(QProcess::nullDevice());
    // Read as it comes, so that a renderer that writes without end neither blocks on the pipe
    // nor fills the game's memory.
    QObject::connect(child, &QProcess::readyReadStandardError, child, [this, key, child] {
        const auto found = running_.find(key);
        if (found != running_.end() && found->second.process.get() == child)
            keep_error_output(found->second);
    });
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
    running_.emplace(key, std::move(render));
    child->start();
    // The renderer may have failed to start already, and be gone from the list.
    if (const auto found = running_.find(key); found != running_.end())
        found->second.pid = static_cast<long>(child->processId());
    child->write(reinterpret_cast<const char*>(midi.data()), static_cast<qint64>(midi.size()));
    child->closeWriteChannel();
}

void MusicCache::keep_error_output(Render& render) {
    const QByteArray more = render.process->readAllStandardError();
    const auto size = static_cast<std::size_t>(more.size());
    if (size >= kept_error_bytes) {
        render.error_tail.assign(more.constData() + (size - kept_error_bytes), kept_error_bytes);
        return;
    }
    render.error_tail.append(more.constData(), size);
    if (render.error_tail.size() > kept_error_bytes)
        render.error_tail.erase(0, render.error_tail.size() - kept_error_bytes);
}

void MusicCache::finished(const std::string& key, const std::string& failure) {
    const auto found = running_.find(key);
    if (found == running_.end()) return;
    Render render = std::move(found->second);
    running_.erase(found);
    if (!failure.empty()) {
        keep_error_output(render);
        remove_unfinished(key, render);
        // The renderer's own last line says best what went wrong.
        const std::string said = last_line(render.error_tail);
        say_once("the music is synthesised live: " + (said.empty() ? failure : said));
    }
    // It is inside its own signal: it goes once that has returned.
    render.process.release()->deleteLater();
    prune();
}

void MusicCache::remove_unfinished(const std::string& key, const Render& render) const {
    if (render.pid > 0) remove_own_file(rendering_file_name(file_of(key), render.pid));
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
