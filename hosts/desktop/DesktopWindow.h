#pragma once
// The game in an SDL2 window: the framebuffer shown at 60 frames a second in real time, the engine
// stepped at its frame interval (a slow frame is caught up with a few steps, never more). The left
// mouse button is the finger (began, moved, ended at the pixel under it, through the view's fit),
// Escape and the back button are the back key, minimising and restoring are the background and
// foreground events, closing the window ends the game at once (the window goes first, then the
// game's process). The shell's exit prompt is a message box whose yes ends the game too. Resizing changes the
// frame size; the design stays as the launch set it. The frame goes straight into the window's own
// surface where its pixels are laid out as ours (a copy of rows: X11's shared memory under it),
// otherwise through an SDL texture, which a GL stack without a GPU makes slow on large screens.

#include <memory>
#include <string>

#include "engine/base/Geometry.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace e2d {
class SoftwareRenderer;
}

namespace e2d::host {

class HeadlessHost;

class DesktopWindow {
  public:
    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // False (with the reason logged) when there is no display to open a window on.
    bool open(const std::string& title, Size frame);
    // Runs the game until the window is closed or quit() is called; the exit code.
    int run(HeadlessHost& host);
    // The run ends after the event or frame under way.
    void quit() { quit_ = true; }
    // The desktop's exit prompt: a message box over the window; true for yes.
    bool askToLeave();
    // Every 5 s of the run, the frames shown a second and a frame's drawing time go to stderr.
    void reportFrameRate(bool on) { reportFrameRate_ = on; }

  private:
    void handle(const SDL_Event& e, HeadlessHost& host);
    void resized(int w, int h);
    void present();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;  // none when the frame goes into the window's surface
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    std::unique_ptr<SoftwareRenderer> renderer_;
    bool quit_ = false;
    bool minimised_ = false;
    bool focused_ = true;  // a window manager that never reports focus leaves the sound on
    bool fingerDown_ = false;
    bool reportFrameRate_ = false;
    double drawSeconds_ = 0;  // the last frame's drawing
    bool paused_ = false;     // the loop was held up; its clock starts again from now
};

}  // namespace e2d::host
