// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// While it exists, ALSA's library prints nothing. SDL tries ALSA when it looks for an audio
// device, and on a machine without a sound card ALSA's library reports every step of the failed
// probe on standard error, a screenful that says no more than the game's own one-line notice.
// ALSA is looked up at run time, as SDL does: without it this does nothing.

namespace kubrano::platform {

class QuietAlsa {
  public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    void* library_ = nullptr;
};

}  // namespace kubrano::platform
