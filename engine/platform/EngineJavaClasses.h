#pragma once
// The engine's own Java classes, as the Java part's class loader names them. Their native
// methods are the engine's entry points (frame, touches, back key, lifecycle).
namespace gust {

inline constexpr const char* kEngineActivityClass = "org/gust/engine/GustActivity";
inline constexpr const char* kEngineRendererClass = "org/gust/engine/GustRenderer";

}  // namespace gust
