#pragma once
// The production operations: each turns the items of one timeline track into
// a change of one movie file, which it replaces in place. Pictures and titles
// become short clips through the frame encoder; effects, transitions, inset
// pictures and overlay titles are painted on every frame by frame handlers of
// the frame modifier; inset videos and music are cut, overlaid and mixed by
// the FFmpeg tool.
//
// The implementation is split along its seams: MediaFileProcess.cpp (common
// work: the work folder, tool runs, failures), MediaFileProcessMainVideo.cpp,
// MediaFileProcessFramePasses.cpp, MediaFileProcessToolWork.cpp (inset
// videos and music) and MediaFileProcessContainer.cpp.
//
// Every file an operation makes for itself goes into the production's work
// folder, never beside the user's media. The staging buffers, the remembered
// picture A of a transition and the list of temporary files belong to one
// object, so two productions never share them; one object serves one
// production at a time.
#include "encoder/ReelcastFrameReader.h"
#include "platform/CxImage.h"
#include "production/FFmpegRunner.h"
#include "production/ProductionSteps.h"
#include "render/FrameFit.h"

#include <atomic>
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
    void SetDisplayAspect(const std::string& aspect) override { m_displayAspect = aspect; }
    int EncodeStillClip(const std::string& target, const std::string& sizeText, const std::string& codec, int fps,
                        CMediaPart* item) override;
    int ConvertClip(const std::string& target, const std::string& source, const std::string& sizeText,
                    const std::string& codec, int fps, int64_t lengthMs) override;
    int JoinPieces(const std::string& target, const std::vector<std::string>& pieces, int fps) override;
    int ApplyFramePasses(const std::string& movie, int fps, const std::vector<FramePassRequest>& passes) override;
    // One frame pass each.
    int ApplyClipEffects(const std::string& movie, int fps, const TrackItems& videoItems);
    int ApplyTransitions(const std::string& movie, int fps, const TrackItems& transitionItems);
    int OverlayInsetPictures(const std::string& movie, int fps, const TrackItems& insetItems);
    int OverlayTitles(const std::string& movie, int fps, const TrackItems& titleItems);
    int MixMusic(const std::string& movie, int64_t totalMs, const TrackItems& musicItems) override;
    int StageMp4(const std::string& source, const std::string& stageFile, int fps) override;
    int FinalContainer(const std::string& stageFile, const std::string& finalFile,
                       const std::string& fileTypeCode) override;
    void Cancel() override;
    void RemoveTemporaryFiles() override;
    std::string LastFailure() const override;
    std::string ConverterLogPath() const override;

    // Joins the files of `list` (in order) into `target`; retime 1 re-times
    // the parts to 29 fps and encodes MPEG-4 at `fps`, 0 keeps the timing and
    // encodes the sound as AC-3. 0 for an empty list or a failed step.
    int JoinClipList(const std::string& target, int fps, const std::vector<std::string>& list, int retime);

    // Pictures for the frame handlers.
    // R, G, B of every pixel, bottom row first, stretched to width x height.
    int LoadPictureRGB(const std::string& path, int width, int height, uint8_t* buffer);
    // B, G, R rows of width x height as a bottom-up bitmap; with flip = 1 the
    // picture is turned upside down first (in memory), so the rows come out
    // top-down as the modifier's frames lie.
    int LoadPictureScaled(const std::string& path, int width, int height, uint8_t* buffer, int flip);
    // Draws frame `index` of `count` of a title item into a raw frame. Clip
    // mode (overlay 0): the encoder's R, G, B bottom-up frame. Overlay mode
    // (1): the modifier's B, G, R top-down frame, drawn over what it shows.
    int RenderTitleFrame(uint8_t* frame, int width, int height, int64_t index, int64_t count, CMediaPart* item,
                         int overlay);
    // A silent WAV of `lengthMs`; 1 written, 0 failed.
    int MakeSilence(uint32_t lengthMs, const std::string& wavPath);

    // The frame handlers of the four frame-modifier passes. `data` is a
    // FramePass; `value` is the frame rate; frames are B, G, R top-down and
    // numbered from 1.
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

    // Whether a pass would paint anything: a pass that would leave every
    // frame as it is is not run (it would only cost a decode, an encode and
    // picture quality).
    static bool HasEffectsToDraw(const TrackItems& videoItems);
    static bool HasTransitionsToDraw(const TrackItems& transitionItems);
    static bool HasInsetPicturesToDraw(const TrackItems& insetItems);
    static bool HasTitlesToDraw(const TrackItems& titleItems);

    // Every pass of `passes` that would paint anything, combined into one
    // call per frame, as ApplyFramePasses runs them on a B, G, R top-down
    // frame numbered from 1; empty when none would. For painting frames made
    // elsewhere (the one-pass production); valid while this object lives.
    using FramePainter = std::function<void(unsigned char* frame, int width, int height, int64_t n, int fps)>;
    FramePainter MakeFramePainter(const std::vector<FramePassRequest>& passes);
    // What a frame handler could not do since the painter was made (empty
    // when all went well).
    std::string PassFailure() const { return m_passFailure; }

    // The picture A path the transition handler remembered last.
    std::string RememberedTransitionPicture() const { return m_transitionPicture; }
    // The folder this object writes its own files into.
    std::string WorkFolder();
    // Called at the start of every frame-modifier pass (tests wait for it).
    void SetPassStartedHook(std::function<void(const char* what)> hook) { m_passStarted = std::move(hook); }

    using Handler = int (*)(unsigned char*&, int, int, int64_t, int, void*);

private:
    // Joins the parts into target without a change of frame rate; false when
    // they cannot be joined so (the caller then takes the program-stream route).
    bool JoinFrameExact(const std::string& target, const std::vector<std::string>& parts, int fps);
    // The items a pass paints (the planned inset videos for that pass).
    const TrackItems* ItemsToPaint(const FramePassRequest& request);
    int ModifyFrames(const std::string& movie, int fps, Handler handler, void* data, const std::string& what);
    // Runs a command; true when the tool ended with status 0 and left
    // `output` with something in it. Otherwise the failure is noted with `what`.
    bool RunChecked(const ToolCommand& command, const std::string& output, const std::string& what);
    // Notes the failure of an operation of ToolOperations.h (result 0).
    bool Checked(int result, const std::string& what, const std::string& why);
    bool CancelRequested() const { return m_cancelled.load(); }
    int Fail(const std::string& why);  // notes why, returns 0
    // A new file name in the work folder: stem + a number + extension.
    std::string NewWorkFile(const std::string& stem, const std::string& extension);
    void AddTemporary(const std::string& path);
    void DeleteFile(const std::string& path);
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
    // The cached inset picture of a path at a size (loaded once per pass).
    const std::vector<uint8_t>* InsetPicture(const std::string& path, int width, int height);

    CxImage m_effectPicture;            // the frame as the effect renderer sees it
    std::vector<uint8_t> m_bmpStaging;  // picture A turned over for its BMP file
    std::string m_transitionPicture;      // picture A of the transition being drawn
    std::map<const CMediaPart*, std::string> m_transitionPictures;  // picture A of each transition
    std::string m_passFailure;            // what a frame handler could not do
    std::string m_displayAspect;          // written by the final container
    std::map<std::string, std::vector<uint8_t>> m_insetPictures;

    std::string m_workFolder;
    bool m_ownWorkFolder = false;  // made by this object, removed with it
    int m_nextWorkFile = 0;
    std::function<void(const char*)> m_passStarted;

    std::atomic<bool> m_cancelled{false};
    ToolCancellation m_cancellation;  // ends the running tool on cancel
    ToolRunOptions m_toolOptions;
    mutable std::mutex m_mutex;  // guards the two below
    std::vector<std::string> m_temporaries;
    std::string m_lastFailure;
};
