#pragma once
// The application base the game's delegate derives from. The engine keeps one current instance
// and calls its handlers: launch when the drawing surface is ready, background and foreground.

namespace e2d {

// The engine's language enumeration.
enum class Language { English = 0, Chinese = 1, French, German, Italian, Russian, Spanish, Korean, Japanese };

struct ContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisampling = 0;
};

class App {
  public:
    App();
    virtual ~App();
    virtual bool onLaunch() = 0;
    virtual void onEnterBackground() {}
    virtual void onEnterForeground() {}
    virtual void initContextAttrs() {}

    static App* current();
    // The device's language, as an int of the enumeration above (1 is Chinese). The host sets it
    // and may change it at run time.
    static int currentLanguage();
    static void setCurrentLanguage(int language);

    static void setContextAttrs(const ContextAttrs& attrs);
    static const ContextAttrs& contextAttrs();
};

}  // namespace e2d
