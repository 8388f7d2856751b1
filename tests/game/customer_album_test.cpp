// The customer album on the shipped store: a portrait per customer kind, in
// colour once met, a locked silhouette before.
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "game/store/customers/customer_manager.h"
#include "game/ui/collection/customer_box.h"
#include "game/ui/collection/customer_slot.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/language_selector.h"
#include "store_test_support.h"

using namespace engine;
using storetest::StoreTest;

namespace {

class CustomerAlbumTest : public StoreTest {
 protected:
  CustomerBox* album() { return GameManager::Ins->ui->customer.get(); }
  // A negative index turns into a huge size_t in the cast, so at() throws for it just as for one
  // past the end.
  CustomerSlot* portrait(int i) { return album()->customers.at(static_cast<size_t>(i)).get(); }
  // Takes one flag per portrait, in album order and true when unlocked, so two snapshots can be
  // compared whole.
  std::vector<bool> Met() {
    std::vector<bool> m;
    for (const auto& s : album()->customers) m.push_back(!s->locked());
    return m;
  }
};

}  // namespace

TEST_F(CustomerAlbumTest, MetKindsShowInColourAndTheOthersAsLockedSilhouettes) {
  SaveData record = gametest::PlayedRecord(300);
  // The list has gaps at 1 and from 6 to 8, so unlocking the first six portraits instead of the
  // listed ones would fail.
  record.visibleCustomer = {0, 2, 3, 4, 5, 9};
  Launch(record);
  const auto& kinds = GameManager::Ins->customers->customerSprites;
  // 9 is the highest kind in the record; with fewer kinds the checks below would not reach it.
  ASSERT_GT(kinds.size(), 9u);
  ASSERT_EQ(album()->customers.size(), kinds.size());
  EXPECT_FALSE(album()->isOpen()) << "the album hides itself at creation";
  for (size_t i = 0; i < kinds.size(); ++i) {
    CustomerSlot* p = portrait(static_cast<int>(i));
    EXPECT_EQ(p->index, static_cast<int>(i));
    EXPECT_EQ(p->image->sprite, kinds[i].Sprite);
    const bool met = i == 0 || (i >= 2 && i <= 5) || i == 9;
    // Both states are set on every portrait: the template's own look counts for nothing.
    EXPECT_EQ(p->locked(), !met) << i;
    EXPECT_EQ(p->image->DrawsGrayscale(), !met) << i;
    EXPECT_EQ(p->image->color == p->lockColor, !met) << i;
    if (met) {
      EXPECT_EQ(p->image->color, (Color{1, 1, 1, 1})) << i;
    }
  }
}

TEST_F(CustomerAlbumTest, APortraitUnlocksWhenItsKindIsMetOpenOrClosed) {
  Launch();
  std::vector<bool> before = Met();
  // The size is one past the last index and -1 is one before the first; both must leave every
  // portrait as it was.
  album()->CheckAvailable(static_cast<int>(before.size()));  // no such kind
  album()->CheckAvailable(-1);
  EXPECT_EQ(Met(), before);
  ASSERT_FALSE(before[7]);
  album()->CheckAvailable(7);  // closed
  EXPECT_TRUE(Met()[7]);
  album()->Show();
  ASSERT_FALSE(before[8]);
  album()->CheckAvailable(8);  // open
  EXPECT_TRUE(Met()[8]);
  // Flipping just these two flags in the old snapshot makes the comparison also prove that no
  // other portrait changed.
  before[7] = before[8] = true;
  EXPECT_EQ(Met(), before);
}

TEST_F(CustomerAlbumTest, TheTitleFollowsTheLanguageAndThePanelPopsIn) {
  struct Case {
    const char* lang;
    const char* title;
  };
  // DE stands for a language without a title of its own, which gets the English one.
  for (Case c : std::vector<Case>{{"TH", "~ ลูกค้า ~"},
                                  {"ES", "~ Clientes ~"},
                                  {"FR", "~ Clients ~"},
                                  {"EN", "~ Customers ~"},
                                  {"DE", "~ Customers ~"}})
    EXPECT_EQ(CustomerBox::Title(c.lang), c.title) << c.lang;

  Launch();
  // The language changes after the launch, so the Spanish title can only appear if opening the
  // panel sets it.
  SaveManager::Ins->lang = "ES";
  ForgetSound();
  album()->Show();
  EXPECT_TRUE(album()->isOpen());
  EXPECT_EQ(album()->text->text(), "~ Clientes ~");
  // No time has passed since Show(), so the panel is still flat; 0.4 seconds later it has reached
  // full height.
  EXPECT_EQ(album()->bg->transform().localScale(), (Vec3{1, 0, 1}));
  EXPECT_EQ(lastSound(), "paper");
  Step(0.4);
  EXPECT_FLOAT_EQ(album()->bg->transform().localScale().y, 1);
  album()->Hide();
  EXPECT_FALSE(album()->isOpen());
}
