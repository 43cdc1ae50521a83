// orvane-test: game-scripts
// The garage: stepping through the display models, ownership and buying
// with coins, leaving with an owned car, the turntable and the coin label,
// and scene data out of shape.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FrontEnd/MenuSceneSupport.h"
#include "Scripts/FrontEnd/CarTurntable.h"
#include "Scripts/FrontEnd/CoinsLabel.h"
#include "Scripts/FrontEnd/GarageShop.h"

namespace GarageShopTests {

using FrontEnd::GarageShop;
using RaceTests::Add;
using RaceTests::NewObject;
namespace OE = OrvaneEngine;

// A garage of four cars in a menu scene that brings the save data and the panel manager. The
// prices are not set here: the shop brings its own table, and a test that needs other prices
// replaces the array.
class GarageTest : public MenuSceneSupport::MenuScene {
protected:
    GarageTest() : MenuScene("garage-shop") {}

    void SetUp() override
    {
        MenuScene::SetUp();
        OE::GameObject* root = Root("Garage");
        shop = Add<GarageShop>(root);
        shop->garagePanel = NewObject("Garage Panel", root);
        shop->showroom = NewObject("Showroom", root);
        shop->buyButton = NewObject("Buy", root);
        shop->previousButton = NewObject("Previous", root);
        shop->nextButton = NewObject("Next", root);
        shop->playButton = NewObject("Play", root);
        shop->priceLabel = Label("Price", root);
        shop->carModels = Array<OE::GameObject*>::New(kModels);
        // The models hang under the showroom, so hiding that one object takes them all out of
        // sight without touching their own flags.
        for (int i = 0; i < kModels; ++i)
            (*shop->carModels)[static_cast<uintptr_t>(i)] = NewObject("Car " + std::to_string(i), shop->showroom);
    }

    OE::GameObject* Model(int car) { return (*shop->carModels)[static_cast<uintptr_t>(car)]; }
    int Price(int car) { return (*shop->prices)[static_cast<uintptr_t>(car)]; }
    bool Owned(int car) { return (*save->ownedCars)[static_cast<uintptr_t>(car)]; }
    // Reads each model's own flag, not whether its parents are active, so a hidden showroom does
    // not empty the list. It returns a list rather than one index so that two models left on
    // together would be noticed.
    std::vector<int> ActiveModels()
    {
        std::vector<int> active;
        for (int i = 0; i < kModels; ++i)
            if (Model(i)->get_activeSelf())
                active.push_back(i);
        return active;
    }
    // The shop takes its car from the save data, so the selection is written first and the garage
    // opened after it; opening is what brings the model, price and buttons into line.
    void Select(int car)
    {
        save->selectedCar = car;
        shop->Open();
    }

    static constexpr int kModels = 4;
    GarageShop* shop = nullptr;
};

TEST_F(GarageTest, PricesComeFromTheTableAndOpeningShowsOnlyTheSelectedModel)
{
    ASSERT_EQ(shop->prices->Count(), GarageShop::kPriceCount);
    // Car 0 is free and each later car costs more than the one before it.
    EXPECT_EQ(Price(0), 0);
    for (int i = 1; i < GarageShop::kPriceCount; ++i)
        EXPECT_GT(Price(i), Price(i - 1)) << i;
    // Hidden first, so that the check after Select proves that opening turns the showroom on.
    shop->showroom->SetActive(false);
    Select(2);
    EXPECT_TRUE(shop->showroom->get_activeSelf());
    EXPECT_EQ(ActiveModels(), std::vector<int>{2});
    EXPECT_EQ(Stack(), std::vector<OE::GameObject*>{shop->garagePanel});
    EXPECT_EQ(TextOf(shop->priceLabel), "Price: " + std::to_string(Price(2)));
    EXPECT_EQ(GarageShop::get_Instance(), shop);
}

TEST_F(GarageTest, CarZeroIsOwnedWhateverItsFlagAndHidesThePreviousArrow)
{
    (*save->ownedCars)[0] = false;
    // The flag has just been cleared, so the ownership found below can only come from the rule for
    // index 0.
    Select(0);
    EXPECT_TRUE(GarageShop::IsSelectedCarOwned());
    EXPECT_FALSE(shop->buyButton->get_activeSelf());
    EXPECT_TRUE(shop->playButton->get_activeSelf());
    EXPECT_FALSE(shop->previousButton->get_activeSelf());
    EXPECT_TRUE(shop->nextButton->get_activeSelf());
    // Hiding the arrow is not enough: the call itself has to stop at 0, or the selection would
    // become -1.
    shop->PreviousCar();
    EXPECT_EQ(save->selectedCar, 0);
    EXPECT_EQ(ActiveModels(), std::vector<int>{0});
}

TEST_F(GarageTest, SteppingMovesTheModelAndStopsAtTheLast)
{
    Select(0);
    // Three steps lead from car 0 to car 3. None of these cars is owned in this save, so Buy takes
    // the place of Play at each of them.
    for (int car = 1; car < kModels; ++car)
    {
        shop->NextCar();
        EXPECT_EQ(save->selectedCar, car) << "written at once, owned or not";
        EXPECT_EQ(ActiveModels(), std::vector<int>{car});
        EXPECT_TRUE(shop->buyButton->get_activeSelf());
        EXPECT_FALSE(shop->playButton->get_activeSelf());
    }
    EXPECT_FALSE(shop->nextButton->get_activeSelf());
    EXPECT_TRUE(shop->previousButton->get_activeSelf());
    // At the last index, 3, a further step changes neither the selection nor the model; the step
    // back after it gives 2.
    shop->NextCar();
    EXPECT_EQ(save->selectedCar, kModels - 1);
    EXPECT_EQ(ActiveModels(), std::vector<int>{kModels - 1});
    shop->PreviousCar();
    EXPECT_EQ(save->selectedCar, kModels - 2);
    EXPECT_EQ(ActiveModels(), std::vector<int>{kModels - 2});
}

TEST_F(GarageTest, BuyingTakesThePriceOrPushesTheCoinsShortPanel)
{
    struct Case {
        // Coins held beyond the price: 0 is the exact price and buys the car, -1 is one coin short
        // and does not.
        int coinsOverPrice;
        bool bought;
    };
    for (const Case& c : {Case{0, true}, Case{25, true}, Case{-1, false}})
    {
        SCOPED_TRACE(c.coinsOverPrice);
        (*save->ownedCars)[2] = false;
        // The case before may have bought the car, and opening sets the buttons from ownership, so
        // the flag is cleared before the garage is opened again.
        Select(2);
        const int coins = Price(2) + c.coinsOverPrice;
        save->coins = coins;
        shop->Buy();
        EXPECT_EQ(Owned(2), c.bought);
        // With 25 coins over the price, 25 are left after buying; a refused purchase leaves the
        // whole sum.
        EXPECT_EQ(save->coins, c.bought ? c.coinsOverPrice : coins);
        EXPECT_EQ(shop->buyButton->get_activeSelf(), !c.bought);
        EXPECT_EQ(shop->playButton->get_activeSelf(), c.bought);
        EXPECT_EQ(manager->IsTopPanel(manager->coinsShortPanel), !c.bought);
    }
}

TEST_F(GarageTest, APurchaseIsStoredWithItsCoins)
{
    Select(1);
    save->coins = Price(1) + 7;
    shop->Buy();
    // Dropping the held object makes the store read the preferences again, so the checks see what
    // Buy wrote and not what it left in memory. The fixture's save pointer still means the old
    // object.
    FrontEnd::SaveDataHolder::get_Instance()->data = nullptr;
    FrontEnd::SaveData* reread = FrontEnd::ProgressStore::GetSaveData();
    EXPECT_EQ(reread->coins, 7);
    EXPECT_TRUE((*reread->ownedCars)[1]);
}

TEST_F(GarageTest, BuyingAnOwnedCarAndPlayingAnUnownedOneDoNothing)
{
    (*save->ownedCars)[1] = true;
    Select(1);
    save->coins = 100000;
    shop->Buy();
    EXPECT_EQ(save->coins, 100000);
    // The garage panel alone: the coins-short panel was not pushed either.
    EXPECT_EQ(Stack().size(), 1u);

    // Car 3 is not owned, so Play must start no screen switch; the same call for the owned car 1
    // does.
    Select(3);
    shop->Play();
    EXPECT_FALSE(manager->switching);
    Select(1);
    shop->Play();
    EXPECT_TRUE(manager->switching) << "an owned car goes on to screen 2";
}

TEST_F(GarageTest, CloseHidesTheShowroom)
{
    Select(0);
    shop->Close();
    EXPECT_FALSE(shop->showroom->get_activeSelf());
    // With no showroom set, closing has nothing to hide and must simply return; an exception here
    // would fail the test.
    shop->showroom = nullptr;
    shop->Close();
}

// Scene data out of shape: one error naming the garage, coins, ownership
// and the selection unchanged.
TEST_F(GarageTest, BadSceneDataRaisesOneErrorAndChangesNothing)
{
    struct Case {
        const char* name;
        int selected;
        int pricesLength;
        // The index that gets the price -5. No index equals -1, so with that value each price is
        // 10.
        int negativePriceAt;
        const char* message;
        const char* operation;
    };
    // Three prices cover cars 0 to 2, so car 3 has none. In the NextCar case two prices cover cars
    // 0 and 1: the selected car 1 is in order, and it is the car stepped onto, 2, that has to be
    // checked before the selection moves.
    const Case cases[] = {
        {"prices shorter than the models", 3, 3, -1, "car 3 has no price", "Buy"},
        {"negative price", 2, GarageShop::kPriceCount, 2, "car 2 has the negative price -5", "Buy"},
        {"selection past the models", 9, GarageShop::kPriceCount, -1, "car 9 has no display model", "Buy"},
        {"step onto a car without a price", 1, 2, -1, "car 2 has no price", "NextCar"},
        {"refresh without a price", 3, 3, -1, "car 3 has no price", "Refresh"},
        {"selection past the ownership slots", 31, GarageShop::kPriceCount, -1, "has no ownership slot", "Buy"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case opens on car 0 before the data is spoilt. That works even with the array the
        // case before left behind, as every one of them has a price for car 0.
        save->selectedCar = 0;
        shop->Open();
        shop->prices = Array<int32_t>::New(c.pricesLength);
        for (int i = 0; i < c.pricesLength; ++i)
            (*shop->prices)[static_cast<uintptr_t>(i)] = i == c.negativePriceAt ? -5 : 10;
        // Written without opening again, so the display still shows car 0 and any change to it
        // must come from the operation under test.
        save->selectedCar = c.selected;
        // Enough to pay at a price of 10, so an unchanged sum means the purchase was stopped. At
        // the price -5 it would have grown to 1005.
        save->coins = 1000;
        const std::vector<int> models = ActiveModels();
        // The operation goes by its method name, so one table can run Buy, NextCar and Refresh.
        SendCaptured(shop->get_gameObject(), c.operation);
        // The error opens in one of two ways, with the object's name or with the selected car. The
        // counts are added so that a single error is required whichever it is.
        EXPECT_EQ(ConsoleCapture::Count("Garage (GarageShop)") +
                      ConsoleCapture::Count("GarageShop: the selected car"),
                  1u)
            << ConsoleCapture::Text();
        EXPECT_NE(ConsoleCapture::Text().find(c.message), std::string::npos) << ConsoleCapture::Text();
        EXPECT_EQ(save->coins, 1000);
        EXPECT_EQ(save->selectedCar, c.selected);
        // Starts at 1 because car 0 counts as owned whatever its flag says.
        for (int car = 1; car < 30; ++car)
            EXPECT_FALSE(Owned(car)) << car;
        EXPECT_EQ(ActiveModels(), models);
    }
}

TEST_F(GarageTest, AnUnsetObjectIsNamedInTheError)
{
    OE::GameObject* const play = shop->playButton;
    OE::GameObject* const panel = shop->garagePanel;
    Pelk::UILabel* const price = shop->priceLabel;
    struct Case {
        const char* field;
        void (*unset)(GarageShop*);
    };
    const Case cases[] = {
        {"playButton", [](GarageShop* s) { s->playButton = nullptr; }},
        {"garagePanel", [](GarageShop* s) { s->garagePanel = nullptr; }},
        {"priceLabel", [](GarageShop* s) { s->priceLabel = nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        c.unset(shop);
        SendCaptured(shop->get_gameObject(), "Open");
        EXPECT_EQ(ConsoleCapture::Count("Garage (GarageShop): " + std::string(c.field) + " is not set"), 1u)
            << ConsoleCapture::Text();
        // All three are put back whichever was unset, so each case starts with just one of them
        // empty.
        shop->playButton = play;
        shop->garagePanel = panel;
        shop->priceLabel = price;
    }
}

class TurntableTest : public GarageTest {
protected:
    void SetUp() override
    {
        GarageTest::SetUp();
        table = Add<FrontEnd::CarTurntable>(Root("Turntable"));
        table->target = NewObject("Stand")->get_transform();
    }
    float Heading() { return table->target->get_localEulerAngles().y; }
    // The heading's change over one frame, in (-180, 180].
    float Turn()
    {
        const float before = Heading();
        table->Update();
        float turned = Heading() - before;
        // Euler angles run from 0 to 360: a turn of -0.6 from heading 0 reads 359.4, and taking
        // 360 off gives -0.6 again.
        while (turned > 180.0f)
            turned -= 360.0f;
        while (turned <= -180.0f)
            turned += 360.0f;
        return turned;
    }
    FrontEnd::CarTurntable* table = nullptr;
};

TEST_F(TurntableTest, AtRestItTurnsTheIdleSpeedAFrame)
{
    // One Update is one frame, with -0.6 degrees as its idle turn; the tolerance allows for
    // rounding when angles are read back from a rotation.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_NEAR(Turn(), -0.6f, 1e-3f);
}

TEST_F(TurntableTest, ADragTurnsWithTheTouchAndAReleasedSpinDecays)
{
    auto* pointer = Pelk::UICamera::PointerState::New();
    pointer->screenPos = {100.0f, 50.0f};
    Pelk::UICamera::currentPointer = pointer;
    table->OnPress(true);
    // The current pointer is set only for the length of the press, so the updates that follow have
    // to work from the touch the turntable kept.
    Pelk::UICamera::currentPointer = nullptr;
    EXPECT_EQ(table->touch, pointer);
    EXPECT_FLOAT_EQ(table->lastTouchPosition.x, 100.0f);
    pointer->screenPos = {140.0f, 80.0f};
    // The touch moved 40 pixels across, so the turn is 40 * -0.1 = -4 degrees. The 30 pixels of
    // height do not count, and the idle turn is left out while the touch is held.
    EXPECT_NEAR(Turn(), -4.0f, 1e-3f) << "0.1 degree a pixel against the drag";
    EXPECT_FLOAT_EQ(table->spin, 40.0f);
    EXPECT_NEAR(Turn(), 0.0f, 1e-3f) << "the touch has not moved";
    // A held touch that rests turns nothing, but the spin from its last move already fades: 40 *
    // 0.96 = 38.4.
    EXPECT_FLOAT_EQ(table->spin, 40.0f * 0.96f);

    table->OnPress(false);
    float spin = table->spin;
    for (int frame = 0; frame < 5; ++frame)
    {
        // The spin fades before it is used. In the first frame after the release 38.4 becomes
        // 36.864, and the turn is -0.6 - 0.03 * 36.864, about -1.706 degrees.
        spin *= 0.96f;
        EXPECT_NEAR(Turn(), -0.6f - 0.03f * spin, 1e-3f) << frame;
        EXPECT_NEAR(table->spin, spin, 1e-4f);
    }
    // 0.96 to the power of 400 is about 8e-8, which brings a spin of some 31 down to a few
    // millionths, far below the tolerance.
    for (int frame = 0; frame < 400; ++frame)
        table->Update();
    EXPECT_NEAR(Turn(), -0.6f, 1e-3f) << "back to the steady idle turn";
}

TEST_F(TurntableTest, WithoutATargetOneErrorAndTheComponentStops)
{
    table->target = nullptr;
    ConsoleCapture console;
    // Three frames, so that an error raised anew each frame would be counted three times; turning
    // the component off after the first keeps it at one.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(ConsoleCapture::Count("target is not set"), 1u) << ConsoleCapture::Text();
    EXPECT_FALSE(table->get_enabled());
}

TEST_F(GarageTest, TheCoinLabelFollowsTheCoinsEveryFrame)
{
    auto* coins = Add<FrontEnd::CoinsLabel>(Root("Coins"));
    coins->label = Label("Count", coins->get_gameObject());
    // Down to 0 as well as up, so the label cannot keep an old value or leave zero blank; the long
    // number is shown without separators.
    for (int value : {5, 0, 1234567})
    {
        save->coins = value;
        Frame();
        EXPECT_EQ(TextOf(coins->label), std::to_string(value));
    }
}

}  // namespace GarageShopTests
