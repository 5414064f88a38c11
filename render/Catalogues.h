#pragma once
// The fixed catalogues of video effects, transitions and title and credit
// animations. An entry's identifier is its 0-based row; its number is the
// identifier + 1. Names are UTF-8.
#include <array>
#include <span>
#include <string>
#include <vector>

namespace catalogue {

extern const std::array<const char*, 28> VideoEffectNames;
// Built from the transitions table (VideoPass.cpp), where each transition
// is one row with its name and drawing.
extern const std::array<const char*, 60> VideoPassNames;
extern const std::array<const char*, 25> TitleEffectNames;
extern const std::array<const char*, 25> TitleEffectDescriptions;
extern const std::array<const char*, 10> TwoLineEffectNames;
extern const std::array<const char*, 10> TwoLineEffectDescriptions;
extern const std::array<const char*, 9> CreditEffectNames;
extern const std::array<const char*, 9> CreditEffectDescriptions;

// Title kinds.
constexpr int kOneLineTitle = 1;
constexpr int kTwoLineTitle = 2;
constexpr int kCredits = 3;

// Preview pictures: resource type and id of an entry's picture.
constexpr const char* kVideoEffectPictureType = "VIDEOEFFECTJPG";
constexpr const char* kVideoPassPictureType = "VIDEOPASSJPG";
constexpr int kFirstVideoEffectPictureId = 179;
constexpr int kFirstVideoPassPictureId = 1018;

}  // namespace catalogue

// Wide name of the effect (transition) with the given number (identifier + 1);
// empty outside 1..28 (1..60).
std::u16string VideoEffectName(int number);
std::u16string VideoPassName(int number);

// Identifier of the animation named exactly `name`: kind 1 searches the
// one-line titles, 2 the two-line titles, any other kind the credits. 0 when
// nothing matches.
int TitleEffectIndex(int kind, const std::u16string& name);

bool IsHiddenVideoEffect(int id);
bool IsHiddenVideoPass(int id);  // a transition row without a drawing
bool IsHiddenTitleEffect(int kind, int id);

// Animation names and descriptions of a kind (1, 2, other = credits).
std::span<const char* const> TitleAnimationNames(int kind);
std::span<const char* const> TitleAnimationDescriptions(int kind);

// The browsers list offered entries in ascending identifier order: these map
// a list position to an identifier and back (-1 when there is none).
std::vector<int> OfferedVideoEffects();
std::vector<int> OfferedVideoPasses();
std::vector<int> OfferedTitleEffects(int kind);
int VideoEffectAtListPosition(int position);
int VideoPassAtListPosition(int position);
int ListPositionOfVideoEffect(int id);
int ListPositionOfVideoPass(int id);
