#pragma once
// What the game's forms may ask of the scene that shows them: which window it shows, a switch to
// another window, and the navigation menu over its screens. The game scene is the one host; forms
// reach it through running() and never include it, so the shared forms and the menu stay below it.

class NavMenuForm;

class ScreenHost {
  public:
    // The running scene when it hosts the game's screens; null over the title or a bare test scene.
    static ScreenHost* running();
    // The window the running host shows; -1 when no host runs.
    static int runningWindow();

    // The window shown or being loaded; -1 before the first switch.
    virtual int getCurrentForm() const = 0;
    // Switches the content to the screen of the window.
    virtual void showWinForm(int windowId) = 0;
    // The menu over the screens, or null when it could not be built.
    virtual NavMenuForm* getNavForm() const = 0;

  protected:
    ~ScreenHost() = default;
};
