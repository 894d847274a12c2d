/*
 * Makes a GL context on the window, then the backend that draws in it and finds its GL functions
 * through loadGl. The context must exist before the backend is created or restored, and recreate
 * tells the backend of the loss before deleting the old one.
 */
#include "GlContext.h"

namespace desktop {
namespace {

void* loadGl(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

struct Version {
    int profile, major, minor;
};
constexpr Version kVersions[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0},
                                 {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}};

}  // namespace

bool GlContext::makeContext(std::string* why) {
    std::string reasons;
    for (const Version& v : kVersions) {
        // SDL applies these attributes to the next context created, so they are set again before
        // each attempt.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, v.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, v.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, v.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        context_ = SDL_GL_CreateContext(window_);
        if (context_) return true;
        if (!reasons.empty()) reasons += "; ";
        reasons += SDL_GetError();
    }
    if (why) *why = "no GL ES 3.0 or GL 3.3 core context (" + reasons + ")";
    return false;
}

std::unique_ptr<GlContext> GlContext::open(SDL_Window* window, std::string* why) {
    std::unique_ptr<GlContext> gl(new GlContext(window));
    if (!gl->makeContext(why)) return nullptr;
    gl->backend_ = gust::GlRenderBackend::create(loadGl, why);
    if (!gl->backend_) return nullptr;
    return gl;
}

bool GlContext::recreate(std::string* why) {
    backend_->contextLost();
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    // The backend is restored only once a new context exists; after a failed attempt context_
    // stays null and the destructor skips it.
    return makeContext(why) && backend_->restore(loadGl, why);
}

GlContext::~GlContext() {
    backend_.reset();  // deletes its objects while the context is still current
    if (context_) SDL_GL_DeleteContext(context_);
}

}  // namespace desktop
