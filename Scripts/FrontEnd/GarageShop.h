#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/SceneSingleton.h"

namespace Pelk {
class UILabel;
}

namespace FrontEnd {

// The garage: one display model at a time out of carModels, arrows to step
// the selection (kept in the save data at once, owned or not), buying the
// shown car with coins, and leaving for the next screen only with an owned
// car. Car 0 is owned whatever its flag says. The entries are bound in the
// scene to the garage's start and buttons. A purchase is saved at once,
// coins and ownership together; the rest waits for the progress store's
// save at pause and quit.
//
// A selected index without a display model, a price or an ownership slot,
// or a negative price, raises "System"."IndexOutOfRangeException" naming the
// object before anything changes: Buy never takes coins it cannot pay back
// with the car.
class GarageShop : public SceneSingleton<GarageShop> {
public:
    static constexpr int32_t kPriceCount = 20;
    // The UI manager's screen after the garage.
    static constexpr int32_t kNextScreen = 2;

    OrvaneEngine::GameObject* garagePanel = nullptr;
    OrvaneEngine::GameObject* showroom = nullptr;
    OrvaneEngine::GameObject* buyButton = nullptr;
    Pelk::UILabel* priceLabel = nullptr;
    OrvaneEngine::GameObject* previousButton = nullptr;
    OrvaneEngine::GameObject* nextButton = nullptr;
    OrvaneEngine::GameObject* playButton = nullptr;
    // One per car index; its length is the number of cars offered.
    Array<OrvaneEngine::GameObject*>* carModels = nullptr;
    // Coins per car, filled from the price table.
    Array<int32_t>* prices = nullptr;

    GarageShop();

    // The overlay played out, the garage panel the only one on the stack,
    // the showroom on with only the selected model.
    void Open();
    void Close();
    void Play();
    void NextCar();
    void PreviousCar();
    void Buy();
    void Refresh();
    void HideAllModels();

    static bool IsSelectedCarOwned();
    static int32_t GetSelectedCar();
    static void SetSelectedCar(int32_t car);

private:
    ORVANE_SCRIPT_ACCESS;

    // Raises naming this object unless car has a model, a price of at least 0
    // and an ownership slot.
    void RequireCar(int32_t car);
    OrvaneEngine::GameObject* Model(int32_t car);
    // Hides the shown model and shows the one of car.
    void StepTo(int32_t car);
};

}  // namespace FrontEnd
