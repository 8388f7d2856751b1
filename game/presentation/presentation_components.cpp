/*
 * Ties component classes to the names under which the registry knows them. It only registers types
 * and creates no component; each entry needs the full class definition, which is why every
 * component's header is included above.
 */
#include "game/presentation/presentation_components.h"

#include "engine/scene/component_registry.h"
#include "game/presentation/sprites/light2d_random_color.h"
#include "game/presentation/sprites/object_with_light.h"
#include "game/presentation/pan_screen.h"
#include "game/presentation/screen/dynamic_resolution_scaler.h"
#include "game/presentation/screen/initial_resolution_setter.h"
#include "game/presentation/screen/manual_resolution_scaler.h"
#include "game/presentation/screen/ui_safe_area.h"
#include "game/presentation/sprites/random_animation.h"
#include "game/presentation/sprites/remover.h"
#include "game/presentation/effects/seed_bag_fx.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/sprites/twist_sprite_controller.h"
#include "game/presentation/effects/water_drop_fx.h"

// Each string repeats its class name by hand, so renaming a class leaves the registered name as it
// was, and anything that looks the component up by name depends on that string. A new component
// needs both its include and a line here.
void RegisterPresentationComponents(engine::ComponentRegistry& registry) {
  registry.Register<SoundManager>("SoundManager");
  registry.Register<TwistSpriteController>("TwistSpriteController");
  registry.Register<Light2DRandomColor>("Light2DRandomColor");
  registry.Register<ObjectWithLight>("ObjectWithLight");
  registry.Register<RandomAnimation>("RandomAnimation");
  registry.Register<Remover>("Remover");
  registry.Register<WaterDropFX>("WaterDropFX");
  registry.Register<SeedBagFX>("SeedBagFX");
  registry.Register<PanScreen>("PanScreen");
  registry.Register<InitialResolutionSetter>("InitialResolutionSetter");
  registry.Register<DynamicResolutionScaler>("DynamicResolutionScaler");
  registry.Register<ManualResolutionScaler>("ManualResolutionScaler");
  registry.Register<UISafeArea>("UISafeArea");
}
