/*
 * Drives the game from SDL's events and clock and puts its software-rendered frames on the screen.
 * Once open() has picked a way to show pictures, run() loops: it passes events to the host, steps
 * the game for the time that has gone by, then draws once. A null sdl_ means frames are copied
 * into the window's surface; otherwise they go through texture_. The flags quit_, paused_ and
 * minimised_ carry what an event or the exit prompt decided back to the loop.
 */
#include "hosts/desktop/DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/View.h"
#include "hosts/headless/HeadlessHost.h"

namespace e2d::host {

namespace {

// The window's pixels are 32-bit words with blue in the low byte, as the renderer's.
bool sameLayout(const SDL_Surface* surface) {
    // Both formats keep red, green and blue in the same bytes and differ only in the top one, so
    // rows can be copied without converting them.
    return surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
           surface->format->format == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

// The renderer is made here because the header only declares SoftwareRenderer, and creating or
// destroying it needs the full type.
DesktopWindow::DesktopWindow() : renderer_(std::make_unique<SoftwareRenderer>()) {}

// Goes from the dependent to what it depends on: the texture belongs to the SDL renderer, and that
// draws into the window.
DesktopWindow::~DesktopWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Tries the window's surface first, then an accelerated SDL renderer, then SDL's software one.
// After a failure run() returns 1 if there is no window.
bool DesktopWindow::open(const std::string& title, Size frame) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("DesktopWindow: no display (%s)", SDL_GetError());
        return false;
    }
    int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
        log("DesktopWindow: no window (%s)", SDL_GetError());
        return false;
    }
    // The window system's own surface (X11: shared memory), not SDL's stand-in through a GL texture,
    // which a GL stack without a GPU draws slowly; a user's setting of the hint still wins.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // The surface is not kept: SDL replaces it when the window changes size, so present() asks for
    // it each time.
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_); surface && sameLayout(surface)) return true;
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) {
        log("DesktopWindow: no way to show pictures in the window (%s)", SDL_GetError());
        return false;
    }
    return true;
}

// Tells the engine the new size first, then the view if one exists already. Sizes below one pixel
// are ignored, so the last usable size stays.
void DesktopWindow::resized(int w, int h) {
    if (w < 1 || h < 1) return;
    if (w <= 2 || h <= 2) log("DesktopWindow: the window is %dx%d; the game goes on at that size", w, h);
    Engine& engine = Engine::instance();
    engine.setDeviceFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
    if (View* view = engine.view()) view->setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
}

void DesktopWindow::handle(const SDL_Event& e, HeadlessHost& host) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Minimising can bring both a minimised and a hidden event; the flag lets only
                    // the first reach the host as a background event.
                    if (!minimised_) {
                        minimised_ = true;
                        host.background();
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // A shown event also comes for a window that was never minimised, so
                    // foreground is sent only to answer an earlier background.
                    if (minimised_) {
                        minimised_ = false;
                        host.foreground();
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    resized(e.window.data1, e.window.data2);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                // Remembers that a touch has begun, so that moves and the release are passed on
                // only between a press and its end.
                fingerDown_ = true;
                host.touchPixel(TouchPhase::Began,
                                Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            } else if (e.button.button == SDL_BUTTON_X1) {
                host.pressBack();  // the mouse's back button
            }
            break;
        case SDL_MOUSEMOTION:
            if (fingerDown_)
                host.touchPixel(TouchPhase::Moved,
                                Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was not seen here is dropped, so the host gets no Ended
            // without a Began.
            if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                fingerDown_ = false;
                host.touchPixel(TouchPhase::Ended,
                                Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_KEYDOWN:
            // Holding the key down counts as one back press, not one for each repeat.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) host.pressBack();
            break;
        default:
            break;
    }
    // Sound holds still while the window is not in front, as a phone's does in the background.
    Audio::instance().setOutputPaused(minimised_ || !focused_);
}

// Blocks until the player answers. It can be called from within a step of the game, so it only
// sets paused_ and leaves the clock to run().
bool DesktopWindow::askToLeave() {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window_;
    box.title = "Tandrel Car Care";
    box.message = "Leave the game?";
    box.numbuttons = 2;
    box.buttons = buttons;
    // Only button 1 means leaving. SDL reports -1 for a box closed without a button, which
    // therefore counts as no.
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        log("DesktopWindow: no exit prompt could be shown (%s); the game goes on", SDL_GetError());
        return false;
    }
    // The box held the loop up: that time is not made up for.
    paused_ = true;
    return chosen == 1;
}

// Draws one frame and shows it. drawSeconds_ covers the renderer's work alone, so run() can report
// the copying and showing separately.
void DesktopWindow::present() {
    const Uint64 start = SDL_GetPerformanceCounter();
    const bool drawn = renderer_->renderFrame();
    drawSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                   static_cast<double>(SDL_GetPerformanceFrequency());
    // With nothing drawn, the window keeps its previous picture.
    if (!drawn) return;
    if (!sdl_) {
        // Rows copied into the window's surface (a new one after a resize).
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        const int w = renderer_->width(), h = renderer_->height();
        // During a resize the surface and the frame can differ in size. Such a frame is skipped,
        // since copying it would run past the rows or leave them partly filled.
        if (!surface || !sameLayout(surface) || surface->w != w || surface->h != h) return;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        const std::uint32_t* from = renderer_->pixels();
        // Goes row by row because the surface's pitch may be larger than the row: a frame 1135
        // wide has 4540 bytes of pixels, but its rows may start further apart.
        for (int y = 0; y < h; ++y)
            std::memcpy(
                static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                from + static_cast<std::size_t>(y) * w, static_cast<std::size_t>(w) * 4);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window_);
        return;
    }
    int w = renderer_->width(), h = renderer_->height();
    // The texture is made again only when the frame's size changes, or when the last attempt
    // failed and left it null.
    if (!texture_ || w != textureW_ || h != textureH_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        textureW_ = w;
        textureH_ = h;
        if (!texture_) {
            log("DesktopWindow: no %dx%d picture for the window (%s)", w, h, SDL_GetError());
            return;
        }
    }
    // The last argument is the frame's row length in bytes: 1136 pixels make 4544.
    SDL_UpdateTexture(texture_, nullptr, renderer_->pixels(), w * 4);
    SDL_RenderClear(sdl_);
    SDL_RenderCopy(sdl_, texture_, nullptr, nullptr);
    SDL_RenderPresent(sdl_);
}

// Real time is gathered in owed and spent in whole frame intervals, so the game's speed does not
// depend on how long drawing takes.
int DesktopWindow::run(HeadlessHost& host) {
    if (!window_) return 1;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // The window manager may have given another size than was asked for, so the real one is passed
    // on before the first frame.
    resized(w, h);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double owed = 0;
    // The frame-rate report's count since it last printed.
    Uint64 reportedAt = last;
    long shown = 0;
    double drawing = 0, showing = 0;
    present();
    while (!quit_) {
        SDL_Event e;
        while (!quit_ && SDL_PollEvent(&e)) handle(e, host);
        if (quit_) break;
        // At least a millisecond, since an interval of zero would keep the stepping loop below
        // from ending.
        double interval = std::max(1e-3, static_cast<double>(host.frameTime()));
        Uint64 now = SDL_GetPerformanceCounter();
        // Moving last up to now makes the time spent in the exit prompt count as nothing.
        if (paused_) {
            last = now;
            paused_ = false;
        }
        owed += static_cast<double>(now - last) / frequency;
        last = now;
        // A stall (a dragged window, a debugger) is not made up for beyond a few frames.
        owed = std::min(owed, interval * 4);
        bool stepped = false;
        // With an interval of 1/60 s and 40 ms owed, two steps run and about 6.7 ms are carried
        // over. After a stall of one second the cap leaves four steps at most.
        while (owed >= interval) {
            host.step(1);
            owed -= interval;
            stepped = true;
        }
        // Several steps share one drawing. A minimised window is still stepped but not drawn.
        if (stepped && !minimised_) {
            const Uint64 before = SDL_GetPerformanceCounter();
            present();
            if (reportFrameRate_) {
                ++shown;
                drawing += drawSeconds_;
                showing +=
                    static_cast<double>(SDL_GetPerformanceCounter() - before) / frequency - drawSeconds_;
                const double span = static_cast<double>(SDL_GetPerformanceCounter() - reportedAt) / frequency;
                // The count was raised just above, so n is at least 1 here. 300 frames over 5 s
                // print as 60.0.
                if (span >= 5) {
                    const double n = static_cast<double>(shown);
                    std::fprintf(stderr, "%.1f frames a second; a frame drawn in %.2f ms, shown in %.2f ms\n",
                                 n / span, drawing * 1000 / n, showing * 1000 / n);
                    shown = 0;
                    drawing = showing = 0;
                    reportedAt = SDL_GetPerformanceCounter();
                }
            }
        }
        // Sleeps a millisecond less than needed, as SDL_Delay may overrun: with 6 ms owed of
        // 16.67, the wait is 10.67 ms and the delay 9. Below 2 ms the loop goes round without
        // sleeping.
        double wait = interval - owed;
        if (wait > 0.002) SDL_Delay(static_cast<Uint32>((wait - 0.001) * 1000));
    }
    // Gone from the screen at once; the game's teardown follows.
    SDL_HideWindow(window_);
    return 0;
}

}  // namespace e2d::host
