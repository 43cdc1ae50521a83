/*
 * Drives the garage from the save data: each action reads the selected car from ProgressStore,
 * checks it, changes the data or the display, and mostly ends in Refresh, which derives buttons,
 * price and model from that data. Open must come first on entry, since it lets the loading overlay
 * go, sets the base panel and hides all models. Stepping and buying check the car with RequireCar
 * before they change anything. Screen changes and the panel for too few coins go through
 * GameUIManager.
 */
#include "Scripts/FrontEnd/GarageShop.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ComponentErrors.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace FrontEnd {

using OrvaneEngine::GameObject;

namespace {

// Coins per car index; car 0 is owned from the start.
constexpr int32_t kPriceTable[GarageShop::kPriceCount] = {
    0,    300,  600,  1000, 1500, 2000,  2600,  3300,  4000,  5000,
    6000, 7000, 8000, 9000, 10000, 12000, 14000, 16000, 18000, 20000,
};

}  // namespace

// Each garage gets its own copy of the table. Later lookups read the prices field, which is why
// RequireCar checks its length instead of relying on kPriceCount.
GarageShop::GarageShop() : prices(Array<int32_t>::New(kPriceCount))
{
    for (int32_t i = 0; i < kPriceCount; ++i)
        (*prices)[static_cast<uintptr_t>(i)] = kPriceTable[i];
}

void GarageShop::Open()
{
    // The manager and both objects are fetched first, so a missing one raises before the overlay
    // or the stack is touched.
    GameUIManager* manager = Required(GameUIManager::get_Instance());
    GameObject* panel = ComponentErrors::Require(this, garagePanel, "garagePanel");
    GameObject* room = ComponentErrors::Require(this, showroom, "showroom");
    manager->HideLoadingOverlay();
    // Also pushes the panel that was passed to SwitchScreen, if there is one.
    manager->SetBasePanel(panel);
    room->SetActive(true);
    // Refresh turns the selected model on but no other off, so all have to be off beforehand.
    HideAllModels();
    Refresh();
}

void GarageShop::Close()
{
    // A showroom that is missing or already destroyed is accepted here, unlike in Open.
    if (OrvaneEngine::Object::op_Implicit(showroom))
        showroom->SetActive(false);
}

void GarageShop::Play()
{
    if (IsSelectedCarOwned())
        Required(GameUIManager::get_Instance())->SwitchScreen(kNextScreen, nullptr, nullptr);
}

void GarageShop::NextCar()
{
    const int32_t car = GetSelectedCar();
    // The last index has no successor: with 20 models, car 19 stays selected. There is no
    // wrap-around in either direction.
    if (car >= ComponentErrors::Require(this, carModels, "carModels")->Count() - 1)
        return;
    StepTo(car + 1);
}

void GarageShop::PreviousCar()
{
    const int32_t car = GetSelectedCar();
    if (car <= 0)
        return;
    StepTo(car - 1);
}

void GarageShop::Buy()
{
    // Keeps an owned car from being paid for twice.
    if (IsSelectedCarOwned())
        return;
    const int32_t car = GetSelectedCar();
    RequireCar(car);
    const int32_t price = (*prices)[static_cast<uintptr_t>(car)];
    SaveData* data = ProgressStore::GetSaveData();
    GameUIManager* manager = Required(GameUIManager::get_Instance());
    // Having exactly the price is enough: with 600 coins, car 2 at 600 passes the test and leaves
    // 0.
    if (data->coins < price)
    {
        manager->PushPanel(manager->coinsShortPanel);
        return;
    }
    // The car was checked against the ownership slots: both change or neither.
    ProgressStore::SetCarOwned(car);
    data->coins -= price;
    ProgressStore::Save();
    Refresh();
}

// Collects every reference before the first SetActive, so a missing button or label raises with
// the panel still in its previous state.
void GarageShop::Refresh()
{
    const int32_t car = GetSelectedCar();
    RequireCar(car);
    GameObject* previous = ComponentErrors::Require(this, previousButton, "previousButton");
    GameObject* next = ComponentErrors::Require(this, nextButton, "nextButton");
    GameObject* buy = ComponentErrors::Require(this, buyButton, "buyButton");
    GameObject* play = ComponentErrors::Require(this, playButton, "playButton");
    Pelk::UILabel* label = ComponentErrors::Require(this, priceLabel, "priceLabel");
    const bool owned = IsSelectedCarOwned();
    Model(car)->SetActive(true);
    // The arrows disappear at the ends: with five models, car 0 hides the previous button and car
    // 4 the next one, as 4 + 1 equals the count.
    previous->SetActive(car != 0);
    next->SetActive(car + 1 != carModels->Count());
    buy->SetActive(!owned);
    // The price is shown for owned cars too; car 0 reads as the prefix followed by 0.
    const int32_t price = (*prices)[static_cast<uintptr_t>(car)];
    label->set_text(Racing::Text(FrontEndTexts::kPricePrefix + std::to_string(price)));
    play->SetActive(owned);
}

void GarageShop::HideAllModels()
{
    Array<GameObject*>* models = ComponentErrors::Require(this, carModels, "carModels");
    for (int32_t i = 0; i < models->Count(); ++i)
    {
        GameObject* model = (*models)[static_cast<uintptr_t>(i)];
        // Empty entries are skipped here, whereas Model raises for one once its car is selected.
        if (OrvaneEngine::Object::op_Implicit(model))
            model->SetActive(false);
    }
}

bool GarageShop::IsSelectedCarOwned()
{
    const int32_t car = GetSelectedCar();
    // Car 0 is answered before the ownership list is read, so it needs no flag there.
    if (car == 0)
        return true;
    Array<bool>* owned = ProgressStore::GetSaveData()->ownedCars;
    if (car < 0 || car >= owned->Count())
        Racing::RaiseScriptError("IndexOutOfRangeException",
                                 "GarageShop: the selected car " + std::to_string(car) + " has no ownership slot");
    return (*owned)[static_cast<uintptr_t>(car)];
}

int32_t GarageShop::GetSelectedCar() { return ProgressStore::GetSaveData()->selectedCar; }

// Stores the index unchecked; StepTo runs RequireCar on it first.
void GarageShop::SetSelectedCar(int32_t car) { ProgressStore::GetSaveData()->selectedCar = car; }

void GarageShop::RequireCar(int32_t car)
{
    // Called for its checks. It also rejects negative indices, so the tests below need to compare
    // only with the upper bounds.
    Model(car);
    const std::string name = "car " + std::to_string(car);
    if (car >= ComponentErrors::Require(this, prices, "prices")->Count())
        ComponentErrors::Raise(this, "IndexOutOfRangeException", name + " has no price");
    if (car >= ProgressStore::GetSaveData()->ownedCars->Count())
        ComponentErrors::Raise(this, "IndexOutOfRangeException", name + " has no ownership slot");
    const int32_t price = (*prices)[static_cast<uintptr_t>(car)];
    // Buy subtracts the price, so a negative one would add coins.
    if (price < 0)
        ComponentErrors::Raise(this, "ArgumentException",
                               name + " has the negative price " + std::to_string(price));
}

GameObject* GarageShop::Model(int32_t car)
{
    if (car < 0 || car >= ComponentErrors::Require(this, carModels, "carModels")->Count())
        ComponentErrors::Raise(this, "IndexOutOfRangeException",
                               "car " + std::to_string(car) + " has no display model");
    return ComponentErrors::Require(this, (*carModels)[static_cast<uintptr_t>(car)], "carModels entry");
}

void GarageShop::StepTo(int32_t car)
{
    // Both the shown model and the new car are checked before anything is hidden or stored; if
    // either fails, the selection and the display stay as they were.
    GameObject* shown = Model(GetSelectedCar());
    RequireCar(car);
    shown->SetActive(false);
    SetSelectedCar(car);
    Model(car)->SetActive(true);
    Refresh();
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::GarageShop, OrvaneEngine::ScriptBehaviour, FIELD(garagePanel), FIELD(showroom),
                    FIELD(buyButton), FIELD(priceLabel), FIELD(previousButton), FIELD(nextButton),
                    FIELD(playButton), FIELD(carModels), FIELD(prices), METHOD(Awake), METHOD(OnDestroy),
                    METHOD(get_Instance), METHOD(Open), METHOD(Close), METHOD(Play), METHOD(NextCar),
                    METHOD(PreviousCar), METHOD(Buy), METHOD(Refresh), METHOD(HideAllModels),
                    METHOD(IsSelectedCarOwned), METHOD(GetSelectedCar), METHOD(SetSelectedCar));
