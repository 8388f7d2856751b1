#pragma once

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// How every canvas box opens: its panel flattened to nothing vertically, the
// box shown, the panel growing back to full height in 0.3 s with a small
// overshoot, and the rustle of "paper". Opening an open box restarts the pop.
void PopInBox(engine::GameObject* dialog, engine::RectTransform* panel);

// Plays a sound effect through the game's sound front end, when there is one.
void PlayUiSound(const char* name);
