/*
 * Turns a tap on the perch into a boost and a flight; OwlFly::comeCompleted later brings back the
 * picture and the tap area hidden here.
 */
#include "game/store/owl/owl.h"

#include "engine/physics/collider2d.h"
#include "game/core/game_manager.h"
#include "game/store/owl/attract_customer_ui.h"
#include "game/store/owl/owl_fly.h"

using namespace engine;

void Owl::Visit(FieldVisitor& v) {
  v.Field("customerUI", customerUI);
  v.Field("owl", owl);
  v.Field("owlFly", owlFly);
  v.Field("boxCollider2D", boxCollider2D);
}

void Owl::Methods(MethodTable& m) { m.Add("AttractCustomers", [this] { AttractCustomers(); }); }

void Owl::AttractCustomers() {
  AttractCustomerUI* ui = customerUI.get();
  OwlFly* fly = owlFly.get();
  if (!ui || !fly) return;
  // Both checks are needed: when the boost ends, IsWorking turns false while the owl is still on
  // its way home, and IsReady stays false until it lands.
  if (ui->IsWorking() || !fly->IsReady()) return;
  if (!gm) gm = GameManager::Ins;
  AttractingCustomers();
}

void Owl::AttractingCustomers() {
  ShowPerched(false);
  if (AttractCustomerUI* ui = customerUI.get()) ui->OnAttractCustomer();
  if (OwlFly* fly = owlFly.get()) fly->FlyOut();
  SetTapArea(false);
}

void Owl::ShowPerched(bool perched) {
  if (GameObject* picture = owl.get()) picture->SetActive(perched);
}

void Owl::SetTapArea(bool on) {
  if (BoxCollider2D* area = boxCollider2D.get()) area->SetEnabled(on);
}
