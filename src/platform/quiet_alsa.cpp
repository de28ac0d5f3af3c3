// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/quiet_alsa.h"

#include <dlfcn.h>

namespace kubrano::platform {

namespace {

// ALSA's error handler and the call that sets it, as its library declares them.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

extern "C" void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

SetErrorHandler handler_setter(void* library) {
    return library == nullptr
               ? nullptr
               : reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
}

}  // namespace

QuietAlsa::QuietAlsa() : library_(dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
    if (const SetErrorHandler set = handler_setter(library_)) set(ignore_alsa_error);
}

QuietAlsa::~QuietAlsa() {
    // Later errors, of a device that was found, are worth seeing again: the library's own
    // handler comes back.
    if (const SetErrorHandler set = handler_setter(library_)) set(nullptr);
    if (library_ != nullptr) dlclose(library_);
}

}  // namespace kubrano::platform
