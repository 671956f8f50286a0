#pragma once
// One generator per ball skin; planets.cpp checks the arguments and picks one. Each draws a 256 x 256
// picture with the ball centred and about 240 across.

#include <string>

namespace vx::art {

constexpr float kBallCentre = 128.0f;
constexpr float kBallRadius = 120.0f;

std::string DefaultPlanet(int kind);
std::string SugarPlanet(int kind);
std::string FruitPlanet(int kind);
std::string AnimalPlanet(int kind);
std::string EmojiPlanet(int kind);
std::string SmileFacePlanet(int kind);

} // namespace vx::art
