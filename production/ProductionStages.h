#pragma once
// The stages a production is shown to pass, with the one table of their names
// and of the progress each one reaches when it is passed
// (ProductionStages.cpp). The one-pass production passes stages 1 to 7 as its
// frames pass the share of the movie each stands for; stage 8 is the finished
// file put in place. A failure names the stage it belongs to.
namespace ProductionStage {
constexpr int MainVideo = 1;
constexpr int ClipEffects = 2;
constexpr int Transitions = 3;
constexpr int InsetVideos = 4;
constexpr int InsetPictures = 5;
constexpr int OverlayTitles = 6;
constexpr int Music = 7;
constexpr int Container = 8;
constexpr int kCount = 8;
struct Row {
    int stage;
    const char* name;
    int progressAfter;
};
// Stages 1 to 8 in order; progress 5 before the first.
const Row* Table();
constexpr int kProgressAtStart = 5;
int ProgressAfter(int stage);  // 0 gives the progress at the start
const char* Name(int stage);
}  // namespace ProductionStage
