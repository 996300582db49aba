/*
 * Holds an ID and an RGB colour by value. The colour is small and returned as a copy, so changing
 * it takes a call to setColor.
 */
#pragma once
// config/CarColor.json: one body colour.

#include <rapidjson/document.h>

#include <string>

#include "engine/base/Geometry.h"

class CarColor final {
  public:
    explicit CarColor(const rapidjson::Value& element);

    virtual int getID() const { return id_; }
    virtual void setID(int value) { id_ = value; }
    virtual e2d::Color3B getColor() const { return color_; }
    virtual void setColor(e2d::Color3B value) { color_ = value; }

  private:
    int id_ = 0;
    e2d::Color3B color_;
};
