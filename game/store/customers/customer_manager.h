#pragma once
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "game/core/data/data_assets.h"

class GameManager;
class SaveManager;
class Customer;
class AttractCustomerUI;

// The customer spawner on "Customers": brings customers in through a random
// door on a random timer, one per unlocked kind and `maxCustomer` in all,
// takes them back when they leave, writes the ones in the store into the
// record and brings them back at start-up, unlocks one more kind for every
// eight looks bought, and runs the timer of the flying demons.
class CustomerManager : public engine::Component {
 public:
  // Scene data.
  std::string customerPrefab = "Customer";  // template of one customer
  std::string devilPrefab;                  // template of a flying demon
  // The customer kinds; the index is the kind. Taken from the game's data when empty.
  std::vector<CustomerInfo> customerSprites;
  engine::Ref<AttractCustomerUI> customerUI;  // the owl boost's timer
  float min1 = 6, max1 = 8.5f;  // seconds between arrivals
  float min2 = 1.8f, max2 = 2.5f;  // the same during the owl boost
  bool attracting = false;

  void Visit(engine::FieldVisitor& v) override;
  void Start() override;

  // Start-up, after the display tables: the saved customers, then both timers.
  void Init();
  // The kinds from the catalogue, unless the scene lists its own; the album reads them before Init.
  void LoadKinds();
  // (Re)arms the arrival timer.
  void CheckCustomer();
  // One arrival.
  void AttractCustomer();
  void CheckDevil();
  void AddDevil();
  // A customer that reached a door on its way out.
  void RemoveCustomer(Customer* customer);
  // A look was bought: counts it and unlocks the kinds it earns.
  void CheckNewCustomer();
  // Pause save: the customers in the store into the record.
  void SaveData();

  int numCustomer() const { return numCustomer_; }
  int maxCustomer() const { return maxCustomer_; }
  void SetMaxCustomer(int n) { maxCustomer_ = n; }
  const std::vector<engine::Ref<Customer>>& customers() const { return customers_; }
  const std::vector<int32_t>& customerAvailable() const { return customer_available; }
  const engine::TweenHandle& arrivalTimer() const { return tw; }
  const engine::TweenHandle& demonTimer() const { return tw2; }

 private:
  Customer* CreateCustomer(int kind);
  // Whether a saved customer's item can have stood on a display table.
  bool CouldHaveBeenOnSale(const std::string& item) const;
  bool KnownKind(int kind) const;
  bool Introduced(int kind) const;

  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
  int numCustomer_ = 0;
  int maxCustomer_ = 20;
  std::vector<engine::Ref<Customer>> customers_;
  std::vector<int32_t> customer_available;
  engine::TweenHandle tw;   // the pending arrival
  engine::TweenHandle tw2;  // the pending demon
};
