/*
 * Holds process-wide state behind static calls: the app built last, the language and the context
 * attributes.
 */
#include "engine/scene/App.h"

namespace e2d {

namespace {
App* g_current = nullptr;
int g_language = static_cast<int>(Language::English);
ContextAttrs g_attrs;
}  // namespace

App::App() {
    g_current = this;
}
App::~App() {
    // An older app destroyed after a newer one was built leaves the newer one current.
    if (g_current == this) g_current = nullptr;
}
App* App::current() {
    return g_current;
}
int App::currentLanguage() {
    return g_language;
}
void App::setCurrentLanguage(int language) {
    g_language = language;
}
void App::setContextAttrs(const ContextAttrs& attrs) {
    g_attrs = attrs;
}
const ContextAttrs& App::contextAttrs() {
    return g_attrs;
}

}  // namespace e2d
