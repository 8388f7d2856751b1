/*
 * Binds component names to their C++ types in the registry, one call per type, so that components
 * can be asked for by name.
 */
#include "engine/ui/ui_components.h"

#include "engine/scene/component_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
  // A new canvas component needs its own line here. Selectable, the shared base of Button, Toggle
  // and Slider, is not registered itself; only the concrete controls are.
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasScaler>("CanvasScaler");
  registry.Register<RectTransform>("RectTransform");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<Mask>("Mask");
  registry.Register<GridLayoutGroup>("GridLayoutGroup");
  registry.Register<InputBlocker>("InputBlocker");
  registry.Register<Image>("Image");
  registry.Register<GrayscaleEffect>("GrayscaleEffect");
  registry.Register<Text>("Text");
  registry.Register<WorldText>("WorldText");
  registry.Register<TextReveal>("TextReveal");
  registry.Register<Button>("Button");
  registry.Register<Toggle>("Toggle");
  registry.Register<ToggleGroup>("ToggleGroup");
  registry.Register<Slider>("Slider");
}

}  // namespace engine
