#pragma once
// One process-wide instance of a service class, made on first use. On a device the instance lives
// until the process dies; the headless host's simulated restart forgets it so the next run starts
// fresh, as a real restart would.

#include <type_traits>

#include "engine/base/Lifetime.h"
#include "engine/base/Object.h"

namespace kiv {

class SingletonBase {
  public:
    virtual ~SingletonBase() = default;
};

// T derives from Singleton<T, Base>. Base is e2d::Object (the instance then holds its one
// reference for good) or SingletonBase.
template <class T, class Base>
class Singleton : public Base {
  public:
    static T* getInstance() {
        if (!sm_pInst) {
            sm_pInst = new T();
            e2d::Lifetime::atProcessEnd(&Singleton::forget);
        }
        return sm_pInst;
    }

  protected:
    Singleton() = default;

    static T* sm_pInst;

  private:
    static void forget() {
        T* inst = sm_pInst;
        sm_pInst = nullptr;
        if (!inst) return;
        // Someone still retaining a reference-counted service keeps it alive; it is only unhooked.
        if constexpr (std::is_base_of_v<e2d::Object, Base>) {
            inst->release();
        } else {
            delete inst;
        }
    }
};

template <class T, class Base>
T* Singleton<T, Base>::sm_pInst = nullptr;

}  // namespace kiv
