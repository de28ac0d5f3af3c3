// SPDX-License-Identifier: GPL-3.0-or-later
// first-content: clears the X screen to one colour, starts a command, and prints the
// milliseconds until any pixel of the screen shows something else, then the number of shared
// libraries that the command's process has mapped at that moment. The command is ended after.
// Every program measured is seen the same way: by the pixels it puts on the screen.
//   first-content COMMAND [ARGUMENT...]      (prints "MS LIBRARIES")
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// A colour that no program measured paints with.
static const unsigned long cleared = 0x3a1f5c;
static const int timeout_ms = 20000;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// True when some pixel differs from the cleared colour. Every fourth pixel of every fourth row
// is enough: a window is far larger than that.
static int screen_changed(Display* display, Window root, int width, int height) {
    XImage* image = XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    int changed = 0;
    for (int y = 0; y < height && !changed; y += 4) {
        for (int x = 0; x < width; x += 4) {
            if ((XGetPixel(image, x, y) & 0xffffff) != cleared) {
                changed = 1;
                break;
            }
        }
    }
    XDestroyImage(image);
    return changed;
}

// Distinct files named like a shared library ("libx.so", "libx.so.6") in the process's map.
static int count_libraries(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/maps", (int)pid);
    FILE* maps = fopen(path, "r");
    if (maps == NULL) return -1;
    char** names = NULL;
    size_t size = 0;
    char line[4096];
    while (fgets(line, sizeof line, maps) != NULL) {
        char* file = strchr(line, '/');
        if (file == NULL) continue;
        file[strcspn(file, "\n")] = '\0';
        if (strstr(strrchr(file, '/'), ".so") == NULL) continue;
        int known = 0;
        for (size_t i = 0; i < size && !known; ++i) known = strcmp(names[i], file) == 0;
        if (known) continue;
        char** more = realloc(names, (size + 1) * sizeof *names);
        if (more == NULL) break;
        names = more;
        names[size++] = strdup(file);
    }
    fclose(maps);
    for (size_t i = 0; i < size; ++i) free(names[i]);
    free(names);
    return (int)size;
}

static void end_child(pid_t child) {
    kill(child, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, NULL, WNOHANG) == child) return;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: first-content COMMAND [ARGUMENT...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "first-content: no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    // A new window shows the pixels that were on the screen before it until it paints: a screen
    // of one colour, cleared before each run, keeps the run before from looking like content.
    XSetWindowBackground(display, root, cleared);
    XClearWindow(display, root);
    XSync(display, False);
    for (int i = 0; i < 100 && screen_changed(display, root, width, height); ++i) usleep(10000);
    if (screen_changed(display, root, width, height)) {
        fprintf(stderr, "first-content: a window still covers the screen\n");
        return 2;
    }

    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        // What the program says is not ours to print: only the figures go to standard output.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[1], argv + 1);
        perror(argv[1]);
        _exit(127);
    }
    int result = 1;
    while (now_ms() - start < timeout_ms) {
        if (waitpid(child, NULL, WNOHANG) == child) {
            fprintf(stderr, "first-content: %s ended before it showed anything\n", argv[1]);
            return 1;
        }
        if (screen_changed(display, root, width, height)) {
            const double shown = now_ms() - start;
            printf("%.0f %d\n", shown, count_libraries(child));
            result = 0;
            break;
        }
        usleep(1000);
    }
    if (result != 0) fprintf(stderr, "first-content: nothing shown within %d ms\n", timeout_ms);
    end_child(child);
    XCloseDisplay(display);
    return result;
}
