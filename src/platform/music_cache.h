// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tunes rendered once into wave files, so that the game streams a file instead of synthesising.
//
// A tune is named by a key over everything that shapes its sound: the MIDI file's bytes, each
// soundfont (path, size and time of change), the rate, the file format and the renderer's
// version. A changed tune, font or output rate therefore renders anew, and an unchanged one is
// found again at the next start.
//
// Rendering runs in a child process (kubrano-render-music), started from the UI thread without
// waiting for it; the synthesiser never runs in the game. Until the file is there, and whenever
// the renderer, the soundfont or the cache folder is missing or fails, the game falls back to
// live synthesis: that is no error, and it says so in one line on standard error at most. The
// folder keeps the few tunes used last and drops the others.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QProcess;

namespace kubrano::platform {

struct MusicCacheSettings {
    std::string folder;                   // where the files live; empty: no cache
    std::string renderer;                 // the renderer program; empty: nothing is rendered
    std::vector<std::string> soundfonts;  // the fonts the live synthesiser uses, in its order
    std::size_t keep = 4;                 // tunes kept; the ones used longest ago go first
};

// ${XDG_CACHE_HOME:-$HOME/.cache}/kubrano/music, the renderer beside the running program, and
// the soundfonts of live synthesis.
MusicCacheSettings default_music_cache_settings();

// The soundfonts that live synthesis loads: those named in SDL_SOUNDFONTS, else the installed
// General MIDI font when it is there.
std::vector<std::string> soundfonts_in_use();
// The General MIDI soundfont our tune is voiced for.
inline constexpr const char* installed_soundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class MusicCache {
  public:
    MusicCache(MusicCacheSettings settings, int rate);
    // Ends the renders still running and removes their half-written files.
    ~MusicCache();
    MusicCache(const MusicCache&) = delete;
    MusicCache& operator=(const MusicCache&) = delete;

    // The tune's key; empty when nothing can be rendered here (no folder, renderer or font).
    std::string key(std::span<const std::uint8_t> midi) const;
    // Starts rendering the tune unless it is rendered or rendering already; returns its key.
    std::string prepare(std::span<const std::uint8_t> midi);
    // The rendered file of that key, or empty while there is none. Marks it as used just now.
    std::string rendered(const std::string& key);
    // Drops a file that turned out unplayable, so that it renders anew, and says why once.
    void discard(const std::string& key, const std::string& reason);
    bool rendering(const std::string& key) const { return running_.contains(key); }

    // The file a key is rendered to.
    std::string file_of(const std::string& key) const;

    // What is kept of a renderer's standard error: its end, which says why it failed. However
    // much it writes, the game holds no more than this.
    static constexpr std::size_t kept_error_bytes = 4096;

  private:
    struct Render {
        std::unique_ptr<QProcess> process;
        long pid = 0;
        std::string error_tail;  // at most kept_error_bytes
    };

    void start(const std::string& key, std::span<const std::uint8_t> midi);
    void keep_error_output(Render& render);
    // `failure` is empty when the renderer succeeded.
    void finished(const std::string& key, const std::string& failure);
    // What a renderer that ended without finishing its file left behind.
    void remove_unfinished(const std::string& key, const Render& render) const;
    void prune();
    void say_once(const std::string& line);

    MusicCacheSettings settings_;
    int rate_;
    std::map<std::string, Render> running_;
    bool said_ = false;
};

}  // namespace kubrano::platform
