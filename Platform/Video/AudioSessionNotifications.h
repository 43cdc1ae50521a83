#pragma once

// Posted (by any sender) when the sound output route changes, for example
// when headphones are unplugged. Nothing on this host changes the route by
// itself: a host or a test posts it.
constexpr const char kAudioSessionRouteChangeNotification[] = "AVAudioSessionRouteChangeNotification";
