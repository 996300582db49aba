#pragma once
// The job in progress: the car being served, the station it is at, the services finished during
// the visit and the parts chosen for it. The screens read and write the fields directly.

#include <vector>

#include "engine/base/Object.h"

class CarArmature;
class Module;
class ServiceItem;

class Player : public e2d::Object {
  public:
    static Player* getInstance();

    // Appends the service unless one with the same ID is already listed.
    void addService(ServiceItem* service);
    // A new job: no services done and no parts chosen; the car and the station stay.
    void reset();

    // None of these is owned: the records belong to ItemList, the car to the hall.
    std::vector<ServiceItem*> ServicesDone;
    CarArmature* CurrentCar = nullptr;
    Module* CurrentModule = nullptr;
    int TyreDecorationId = 0;
    int LightDecorationId = 0;
    int BumperDecorationId = 0;
    int ColorDecorationId = 0;
    int PatternDecorationId = 0;

  private:
    Player() = default;
};
