#pragma once
// Owner of every configuration record, loaded all at once on first use, with the lookups the
// screens make and the bookkeeping of the daily sign-in. Lookups are linear walks that return the
// first match in file order; list lookups copy pointers to the shared records.

#include <memory>
#include <string>
#include <vector>

#include "data/Car.h"
#include "data/CarColor.h"
#include "data/Decoration.h"
#include "data/Demand.h"
#include "data/EggDrop.h"
#include "data/Face.h"
#include "data/LoginReward.h"
#include "data/Module.h"
#include "data/Props.h"
#include "data/ServiceItem.h"
#include "data/UmengEvent.h"
#include "engine/base/Object.h"

class ItemList : public e2d::Object {
  public:
    static ItemList* getInstance();

    Module* getModuleByID(int id) const;
    std::vector<Car*> getCarList() const;
    Car* getCarByID(int id) const;
    Props* getPropsByID(int id) const;
    Props* getPropsByTypeAndID(int kind, int id) const;
    Props* getPropsByKey(const std::string& key) const;
    std::vector<Props*> getPropsByType(int kind) const;
    ServiceItem* getServiceItemByID(int id) const;
    Decoration* getDecorationByID(int id) const;
    Decoration* getDecorationByKey(const std::string& key) const;
    // Model 0 or below: each part of the kind once. Above 0: a part once per time its ApplyModel
    // names the model.
    std::vector<Decoration*> getDecorationByType(int kind, int model) const;
    Demand* getDemandByID(int id) const;
    std::vector<CarColor*> getCarColorList() const;
    CarColor* getCarColorByID(int id) const;
    std::vector<Face*> getFaceList() const;
    Face* getFaceByID(int id) const;
    LoginReward* getLoginRewardByID(int id) const;
    std::vector<EggDrop*> getEggDropList() const;
    EggDrop* getEggDropByID(int id) const;
    UmengEvent* getUmengEventByID(int id) const;

    // A new calendar day and fewer than three rewards claimed in this cycle.
    bool isLoginRewardAvailable() const;
    int getLoginDay() const;
    void saveLastLoginTime(int day, int time);
    void saveLoginDate(int month, int date);
    // The third day's egg, claimed and not opened yet.
    bool isLoginEggPending() const;
    void setLoginEggPending(bool pending);

  private:
    ItemList();

    std::vector<std::unique_ptr<Module>> modules_;
    std::vector<std::unique_ptr<Car>> cars_;
    std::vector<std::unique_ptr<Props>> props_;
    std::vector<std::unique_ptr<ServiceItem>> serviceItems_;
    std::vector<std::unique_ptr<Decoration>> decorations_;
    std::vector<std::unique_ptr<Demand>> demands_;
    std::vector<std::unique_ptr<CarColor>> carColors_;
    std::vector<std::unique_ptr<Face>> faces_;
    std::vector<std::unique_ptr<LoginReward>> loginRewards_;
    std::vector<std::unique_ptr<EggDrop>> eggDrops_;
    std::vector<std::unique_ptr<UmengEvent>> umengEvents_;
};
