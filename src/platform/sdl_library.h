// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SDL2 and SDL2_mixer, loaded when the program first needs sound or gamepads rather than when it
// starts. Linked in, the two bring some forty further libraries (FluidSynth's among them) that the
// dynamic loader would map before main(), in the time the player waits for the first window.
//
// Every SDL and SDL_mixer function the program calls is listed here once, looked up once when the
// libraries are loaded, and called through the table: sdl().Mix_PlayChannel(...). The headers
// still give each pointer its exact type. A function missing from the libraries found refuses the
// whole load, so that no call can reach an empty entry.

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace kubrano::platform {

#define KUBRANO_SDL_FUNCTIONS(X)     \
    X(SDL_AudioStreamAvailable)      \
    X(SDL_AudioStreamFlush)          \
    X(SDL_AudioStreamGet)            \
    X(SDL_AudioStreamPut)            \
    X(SDL_FlushEvents)               \
    X(SDL_FreeAudioStream)           \
    X(SDL_FreeWAV)                   \
    X(SDL_GameControllerClose)       \
    X(SDL_GameControllerGetJoystick) \
    X(SDL_GameControllerOpen)        \
    X(SDL_GetCurrentAudioDriver)     \
    X(SDL_GetError)                  \
    X(SDL_InitSubSystem)             \
    X(SDL_JoystickInstanceID)        \
    X(SDL_LoadWAV_RW)                \
    X(SDL_NewAudioStream)            \
    X(SDL_PeepEvents)                \
    X(SDL_PumpEvents)                \
    X(SDL_QuitSubSystem)             \
    X(SDL_RWFromConstMem)            \
    X(SDL_RWFromFP)                  \
    X(SDL_SetHint)                   \
    X(SDL_SetHintWithPriority)       \
    X(SDL_TLSCleanup)                \
    X(SDL_getenv)

#define KUBRANO_MIXER_FUNCTIONS(X) \
    X(Mix_AllocateChannels)        \
    X(Mix_CloseAudio)              \
    X(Mix_FadeOutMusic)            \
    X(Mix_FreeChunk)               \
    X(Mix_FreeMusic)               \
    X(Mix_GetChunk)                \
    X(Mix_GroupOldest)             \
    X(Mix_HaltChannel)             \
    X(Mix_HaltMusic)               \
    X(Mix_HasMusicDecoder)         \
    X(Mix_HookMusicFinished)       \
    X(Mix_Init)                    \
    X(Mix_LoadMUSType_RW)          \
    X(Mix_OpenAudio)               \
    X(Mix_PauseMusic)              \
    X(Mix_PausedMusic)             \
    X(Mix_PlayChannel)             \
    X(Mix_PlayMusic)               \
    X(Mix_Playing)                 \
    X(Mix_PlayingMusic)            \
    X(Mix_QuerySpec)               \
    X(Mix_QuickLoad_RAW)           \
    X(Mix_Quit)                    \
    X(Mix_RegisterEffect)          \
    X(Mix_ResumeMusic)             \
    X(Mix_SetSoundFonts)           \
    X(Mix_UnregisterEffect)        \
    X(Mix_Volume)                  \
    X(Mix_VolumeMusic)

struct SdlApi {
#define KUBRANO_SDL_POINTER(name) decltype(&::name) name = nullptr;
    KUBRANO_SDL_FUNCTIONS(KUBRANO_SDL_POINTER)
    KUBRANO_MIXER_FUNCTIONS(KUBRANO_SDL_POINTER)
#undef KUBRANO_SDL_POINTER
};

// The libraries' names as the runtime packages install them.
inline constexpr const char* sdl_library_name = "libSDL2-2.0.so.0";
inline constexpr const char* mixer_library_name = "libSDL2_mixer-2.0.so.0";

// Loads both libraries and fills the table, once for the whole run and from any thread; later
// calls return the first one's answer at once. False when they cannot be loaded; sdl_load_error()
// then says why, in words for the player's one-line notice.
bool load_sdl();
// True once load_sdl() has succeeded; until then nothing may call into SDL.
bool sdl_loaded();
const std::string& sdl_load_error();
// The table; only after load_sdl() has returned true.
const SdlApi& sdl();

}  // namespace kubrano::platform
