#pragma once
// A GL context of version 3 on an SDL window, and the engine's GPU backend living in it:
// OpenGL ES 3.0 where the system gives one, else desktop OpenGL 3.3 core.
#include <SDL.h>

#include <memory>
#include <string>

#include "render/GlRenderBackend.h"

namespace desktop {

class GlContext {
public:
    // `window` was created with SDL_WINDOW_OPENGL. Null, with the reason in `why`, when no
    // context of the needed version can be made or the backend cannot draw in it.
    static std::unique_ptr<GlContext> open(SDL_Window* window, std::string* why);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    gust::GlRenderBackend& backend() { return *backend_; }
    void swap() { SDL_GL_SwapWindow(window_); }
    // Throws the context away and makes a new one, as after a driver reset: the backend
    // forgets its GPU objects and builds them again from the pictures in memory.
    bool recreate(std::string* why);

private:
    GlContext(SDL_Window* window) : window_(window) {}
    bool makeContext(std::string* why);

    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<gust::GlRenderBackend> backend_;
};

}  // namespace desktop
