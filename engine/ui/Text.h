#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A UI text drawn with a TrueType font under resources/fonts.
class Text : public Graphic {
public:
    std::string text;
    std::string font = "fonts/DejaVuSans.ttf";  // resource path
    int fontSize = 40;                          // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;                           // wrap at the rectangle's width
};

}  // namespace engine
