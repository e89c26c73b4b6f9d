// The car and bus choosers on the real vehicle page.
#include "engine/ui/canvas.h"
#include "game/menu/bus_selection.h"
#include "game/menu/truck_selection.h"
#include "game/state/settings_keys.h"
#include "game/state/vehicle_choice.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

namespace k = game::keys;

// Pages through cars and buses with the page's own buttons, then checks what is shown, which
// arrows still respond and which settings keys were written. Each test goes in through
// openVehicles(), and the unlock flags are set before that call. Cars and buses both write
// kPlayer, so the last selection wins, while kBusNumber still remembers the bus. Where a button is
// locked or hidden, the tests call the chooser's method directly.
class VehicleTest : public MenuTest {
protected:
    void openVehicles() {
        openMenu();
        press("PlayBtn");
    }
    // Returns -1 when no bus is active and also when several are, so a page that leaves the
    // previous bus showing fails the comparison too.
    int shownBus() {
        int shown = -1, n = 0;
        for (int i = 0; i < 5; ++i)
            if (active("Bus" + std::to_string(i))) {
                shown = i;
                ++n;
            }
        return n == 1 ? shown : -1;
    }
    // The same rule for cars: the name is empty unless exactly one is active.
    std::string shownCar() {
        std::string shown;
        int n = 0;
        for (const char* c : {"Jeep", "SUV", "Prado", "RangeRover"})
            if (active(c)) {
                shown = c;
                ++n;
            }
        return n == 1 ? shown : "";
    }
    bool interactable(const char* b) { return buttonOf(b).interactable; }
};

TEST_F(VehicleTest, BusPagerWalksTheRowAndLocksTheArrowAtEachEnd) {
    openVehicles();
    EXPECT_EQ(shownBus(), 0);
    // Bus 0 is the right end of the row: the left arrow raises the index and the right one lowers
    // it.
    EXPECT_FALSE(interactable("BusRightBtn"));
    EXPECT_TRUE(interactable("BusLeftBtn"));
    for (int page = 1; page <= 4; ++page) {
        press("BusLeftBtn");
        EXPECT_EQ(shownBus(), page);
        EXPECT_EQ(interactable("BusLeftBtn"), page != 4);
        EXPECT_TRUE(interactable("BusRightBtn"));
    }
    eng().audio().clearPlayLog();
    // Called directly because the left arrow is locked at bus 4. The log was cleared just before,
    // so a size of 1 counts this call's sound alone.
    component<game::Bus_Selection>("BusChooser").left();  // fifth press: only the click
    EXPECT_EQ(shownBus(), 4);
    EXPECT_EQ(eng().audio().playLog().size(), 1u);
    for (int page = 3; page >= 0; --page) {
        press("BusRightBtn");
        EXPECT_EQ(shownBus(), page);
        EXPECT_EQ(interactable("BusRightBtn"), page != 0);
        EXPECT_TRUE(interactable("BusLeftBtn"));
    }
}

TEST_F(VehicleTest, BusSelectStoresTheBusAndTheVehiclePageComesBackWhole) {
    openVehicles();
    press("BusLeftBtn");
    press("BusLeftBtn");
    press("BusSelectBtn");
    EXPECT_EQ(key(k::kBusNumber), 2);
    EXPECT_EQ(key(k::kPlayer), game::busChoice(2));  // the level drives bus 2
    EXPECT_FALSE(component<engine::Canvas>("TruckCanvas").enabled());
    EXPECT_TRUE(component<engine::Canvas>("LevelCanvas").enabled());
    EXPECT_TRUE(active("LevelCanvas"));
    press("LevelBackBtn");
    EXPECT_TRUE(active("TruckCanvas"));
    EXPECT_TRUE(component<engine::Canvas>("TruckCanvas").enabled());
    // The car chooser still stands at the Jeep, index 0, so kPlayer drops to 0 while kBusNumber
    // stays at 2.
    press("CarSelectBtn");  // a car chosen after the bus is what drives next
    EXPECT_EQ(key(k::kPlayer), 0);
    EXPECT_EQ(key(k::kBusNumber), 2);
}

TEST_F(VehicleTest, CarPagerTable) {
    struct Step {
        const char* button;
        const char* car;  // shown afterwards
        int buyCar;
        bool left, right;  // arrows interactable afterwards
    };
    // Each row starts from the car the row before left showing, so the order matters: three steps
    // left to the RangeRover, then three right, back to the Jeep.
    const Step walk[] = {
        {"CarLeftBtn", "SUV", 1, true, true},         {"CarLeftBtn", "Prado", 2, true, true},
        {"CarLeftBtn", "RangeRover", 3, false, true}, {"CarRightBtn", "Prado", 2, true, true},
        {"CarRightBtn", "SUV", 1, true, true},        {"CarRightBtn", "Jeep", 0, true, false},
    };
    openVehicles();
    EXPECT_EQ(shownCar(), "Jeep");
    EXPECT_EQ(key(k::kBuyCar), 0);
    for (const auto& s : walk) {
        SCOPED_TRACE(s.car);
        press(s.button);
        EXPECT_EQ(shownCar(), s.car);
        EXPECT_EQ(key(k::kBuyCar), s.buyCar);
        EXPECT_EQ(interactable("CarLeftBtn"), s.left);
        EXPECT_EQ(interactable("CarRightBtn"), s.right);
        EXPECT_EQ(component<engine::Text>("Watchtext").text, "Watch Video To Unloack");
    }
    // At the ends the arrow's operation only clicks.
    auto& chooser = component<game::TruckSelection>("CarChooser");
    // The walk ended on the Jeep with its right arrow locked, so the method is called directly and
    // must leave both the car and kBuyCar alone.
    chooser.Right();
    EXPECT_EQ(shownCar(), "Jeep");
    EXPECT_EQ(key(k::kBuyCar), 0);
}

TEST_F(VehicleTest, LockDisplayFollowsTheUnlockFlag) {
    struct Case {
        int flag;
        bool adPan, select;  // after paging from the Jeep to the SUV
    };
    // 0 shows the lock panel and 1 the select button. 7 is neither, so the SUV keeps what the free
    // Jeep showed: no panel, button up.
    const Case cases[] = {{0, true, false}, {1, false, true}, {7, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        setKey(k::kSuv, c.flag);
        openVehicles();
        press("CarLeftBtn");
        EXPECT_EQ(shownCar(), "SUV");
        EXPECT_EQ(active("AdPan"), c.adPan);
        EXPECT_EQ(active("CarSelectBtn"), c.select);
    }
    // An odd flag keeps whatever the previous page showed: a locked Prado's panel stays up.
    setKey(k::kSuv, 0);
    // The SUV's 0 puts the panel up first, then the Prado's 7 changes nothing. The same flag gave
    // the opposite result in the table above because the page before it was different.
    setKey(k::kPrado, 7);
    openVehicles();
    press("CarLeftBtn");
    press("CarLeftBtn");
    EXPECT_EQ(shownCar(), "Prado");
    EXPECT_TRUE(active("AdPan"));
    EXPECT_FALSE(active("CarSelectBtn"));
    // Back to the Jeep: always free.
    press("CarRightBtn");
    press("CarRightBtn");
    EXPECT_FALSE(active("AdPan"));
    EXPECT_TRUE(active("CarSelectBtn"));
}

TEST_F(VehicleTest, SelectRecordsTheShownCar) {
    setKey(k::kPrado, 1);
    openVehicles();
    press("CarLeftBtn");
    // Called directly, since the select button is hidden while the shown car is locked.
    component<game::TruckSelection>("CarChooser").BusSelect();  // SUV is locked, but recorded
    EXPECT_EQ(key(k::kPlayer), 1);
    press("CarLeftBtn");
    eng().audio().clearPlayLog();
    // The Prado's flag is 1, so the button is back and can be pressed; index 2 replaces the SUV's
    // 1.
    press("CarSelectBtn");
    EXPECT_EQ(key(k::kPlayer), 2);
    EXPECT_TRUE(active("LevelCanvas"));
    EXPECT_FALSE(active("TruckCanvas"));
}

TEST_F(VehicleTest, UnlockPanelButtonWithoutARewardedAdUnlocksNothing) {
    openVehicles();
    press("CarLeftBtn");
    press("WatchVideoBtn");
    eng().runFor(1.0);
    // Checks that the key is absent, not that it is 0, because a stored 0 would still mean
    // something had been written.
    EXPECT_FALSE(eng().settings().hasKey(k::kSuv));
    EXPECT_TRUE(logs().contains("not ready yet") || logs().contains("no ad service"));
    EXPECT_TRUE(active("AdPan"));
}

TEST_F(VehicleTest, TurntablesTurnOneDegreePerFrameWhateverTheTimeScale) {
    openVehicles();
    auto& cars = object("CarTurntableSpin");
    auto& buses = object("BusTurntableSpin");
    const float car0 = cars.localEulerAngles().y;
    const float bus0 = buses.localEulerAngles().y;
    // With game time stopped, a turn scaled by it would stay at 0 degrees; a turn per frame gives
    // 30 after 30 frames.
    eng().time().timeScale = 0.0;
    flow().frames(30);
    EXPECT_NEAR(cars.localEulerAngles().y - car0, 30.0f, 0.01f);
    EXPECT_NEAR(buses.localEulerAngles().y - bus0, 30.0f, 0.01f);
}

}  // namespace
}  // namespace menu_test
