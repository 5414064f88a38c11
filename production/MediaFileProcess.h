#pragma once
// The real production steps: the checks before the first frame, the movie in
// one pass (OnePassProduction.h), and the frame handlers that paint effects,
// transitions, inset pictures and videos and overlay titles on the frames the
// one pass composes.
//
// The implementation is split along its seams: MediaFileProcess.cpp (the work
// folder, the temporary files, the movie) and MediaFileProcessFramePasses.cpp
// (the handlers and the pictures they paint).
//
// Every file the handlers make for themselves goes into the production's
// work folder, never beside the user's media. The staging buffers, the
// remembered picture A of a transition and the list of temporary files belong
// to one object, so two productions never share them; one object serves one
// production at a time.
#include "encoder/ReelcastFrameReader.h"
#include "platform/CxImage.h"
#include "production/ProductionSteps.h"
#include "render/FrameFit.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMediaPart;

class CMediaFileProcess : public IProductionSteps {
public:
    CMediaFileProcess();
    ~CMediaFileProcess() override;
    CMediaFileProcess(const CMediaFileProcess&) = delete;
    CMediaFileProcess& operator=(const CMediaFileProcess&) = delete;

    // IProductionSteps. Without BeginProduction (or with an empty work
    // folder) the object makes a work folder of its own under the system's
    // temporary folder and removes it when it is destroyed.
    void BeginProduction(const std::string& workFolder) override;
    OnePass::Outcome ProduceMovie(const OnePass::Request& request, const std::atomic<int>& cancel,
                                  const std::function<void(int stage)>& stageDone) override;
    void RemoveTemporaryFiles() override;
    std::string ConverterLogPath() const override;

    // Pictures for the frame handlers.
    // B, G, R rows of width x height as a bottom-up bitmap; with flip = 1 the
    // picture is turned upside down first (in memory), so the rows come out
    // top-down as the composed frames lie.
    int LoadPictureScaled(const std::string& path, int width, int height, uint8_t* buffer, int flip);
    // Draws frame `index` of `count` of a title item into a raw frame. Clip
    // mode (overlay 0): an R, G, B bottom-up frame. Overlay mode (1): a B, G,
    // R top-down frame, drawn over what it shows.
    int RenderTitleFrame(uint8_t* frame, int width, int height, int64_t index, int64_t count, CMediaPart* item,
                         int overlay);

    // What the frames are painted with: the items of one track, each kind
    // with its handler.
    enum class FramePassKind { ClipEffects, Transitions, InsetVideos, InsetPictures, OverlayTitles };
    struct FramePassRequest {
        FramePassKind kind;
        const TrackItems* items;
        // Inset videos are painted from their own decoded pictures, none after
        // the movie's end: they need the movie's length.
        int64_t totalMs = 0;
    };

    // The frame handlers. `data` is a FramePass; `value` is the frame rate;
    // frames are B, G, R top-down and numbered from 1.
    struct FramePass {
        CMediaFileProcess* process = nullptr;
        const TrackItems* items = nullptr;
    };
    static int EffectsFrameHandler(unsigned char*& frame, int width, int height, int64_t n, int fps, void* data);
    static int TransitionFrameHandler(unsigned char*& frame, int width, int height, int64_t n, int fps, void* data);
    static int InsetPictureFrameHandler(unsigned char*& frame, int width, int height, int64_t n, int fps,
                                        void* data);
    // `data` is a FramePass whose items are the inset videos to draw (as
    // PlanInsetVideos chose them).
    static int InsetVideoFrameHandler(unsigned char*& frame, int width, int height, int64_t n, int fps, void* data);
    static bool HasInsetVideosToDraw(const TrackItems& insetItems);
    static int TitleFrameHandler(unsigned char*& frame, int width, int height, int64_t n, int fps, void* data);

    // Whether a kind of painting would paint anything: one that would leave
    // every frame as it is is left out (it would only cost time).
    static bool HasEffectsToDraw(const TrackItems& videoItems);
    static bool HasTransitionsToDraw(const TrackItems& transitionItems);
    static bool HasInsetPicturesToDraw(const TrackItems& insetItems);
    static bool HasTitlesToDraw(const TrackItems& titleItems);

    // Every request of `passes` that would paint anything, combined into one
    // call per frame, in the given order, on a B, G, R top-down frame
    // numbered from 1; empty when none would. Valid while this object lives.
    using FramePainter = std::function<void(unsigned char* frame, int width, int height, int64_t n, int fps)>;
    FramePainter MakeFramePainter(const std::vector<FramePassRequest>& passes);
    // What a frame handler could not do since the painter was made (empty
    // when all went well).
    std::string PassFailure() const { return m_passFailure; }

    // The picture A path the transition handler remembered last.
    std::string RememberedTransitionPicture() const { return m_transitionPicture; }
    // The folder this object writes its own files into.
    std::string WorkFolder();

    using Handler = int (*)(unsigned char*&, int, int, int64_t, int, void*);

private:
    // The items a pass paints (the planned inset videos for that pass).
    const TrackItems* ItemsToPaint(const FramePassRequest& request);
    void AddTemporary(const std::string& path);
    // The inset videos of the track that are drawn, each with the time it is
    // drawn in (an inset video overlapping the next is not drawn; none after
    // the movie's end).
    void PlanInsetVideos(const TrackItems& insetItems, int64_t totalMs);
    struct InsetVideoPlay {
        int64_t startMs = 0;
        int64_t endMs = 0;
        std::unique_ptr<CReelcastFrameReader> reader;
        FitRect fit;  // where the pictures lie in the inset rectangle
        bool failed = false;
    };
    std::map<const CMediaPart*, InsetVideoPlay> m_insetVideos;
    TrackItems m_insetVideoItems;
    // The cached inset picture of a path at a size (loaded once per production).
    const std::vector<uint8_t>* InsetPicture(const std::string& path, int width, int height);

    CxImage m_effectPicture;            // the frame as the effect renderer sees it
    std::vector<uint8_t> m_bmpStaging;  // picture A turned over for its BMP file
    std::string m_transitionPicture;      // picture A of the transition being drawn
    std::map<const CMediaPart*, std::string> m_transitionPictures;  // picture A of each transition
    std::string m_passFailure;            // what a frame handler could not do
    std::map<std::string, std::vector<uint8_t>> m_insetPictures;

    std::string m_workFolder;
    bool m_ownWorkFolder = false;  // made by this object, removed with it
    std::string m_logPath;

    mutable std::mutex m_mutex;  // guards the list below
    std::vector<std::string> m_temporaries;
};
