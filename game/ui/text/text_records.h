#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/data/data_assets.h"

// A title in Thai and English.
struct TitleNameData {
  std::string TH;
  std::string EN;
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v("TH", r.TH);
    v("EN", r.EN);
  }
  friend bool operator==(const TitleNameData&, const TitleNameData&) = default;
};

// JSON forms, so these records can be fields set on objects in scene data:
// {"name": ..., "desc": ...} and {"TH": ..., "EN": ...}; missing or null keys stay empty.
void to_json(nlohmann::json& j, const DescriptionData& d);
void from_json(const nlohmann::json& j, DescriptionData& d);
void to_json(nlohmann::json& j, const TitleNameData& t);
void from_json(const nlohmann::json& j, TitleNameData& t);
