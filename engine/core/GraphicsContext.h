#pragma once
// The host's graphics context was lost and made again while the process lived (a later
// renderer start). The software renderer keeps no context state of its own, so what is left
// is telling engine objects that hold drawing resources to rebuild them.
namespace gust {

inline constexpr const char* kEventComeToForeground = "event_come_to_foreground";

// Posts kEventComeToForeground with no object.
void graphicsContextRecreated();

}  // namespace gust
