#pragma once
// Turns chosen files into collection items, one file after the other. The
// FFmpeg runs (thumbnail, conversion, the sound of a video) go to a
// background runner, so the interface stays responsive; probing through the
// preview player, which belongs to the interface thread, happens there
// between the runs. Files that cannot be taken are left out and told about
// once, at the end; a Cancel ends the running tool (only the one this import
// started) and keeps what was imported so far.
#include "library/BackgroundRunner.h"
#include "model/CollectionItem.h"
#include "production/FFmpegRunner.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IPreview;

// The conversions the import runs (production's operations by default;
// tests may put slow or failing ones in their place).
struct ImportTools {
    using Conversion = std::function<int(std::string source, std::string target, const ToolRunOptions& options)>;
    Conversion makeThumbnail;
    Conversion convertToMpeg2;
    Conversion convertToWav;
};
ImportTools DefaultImportTools();

struct ImportFailure {
    std::string path;
    std::string reason;
};

namespace ImportReasons {
inline constexpr char kMissing[] = "the file cannot be found";
inline constexpr char kUnknownType[] = "the collection takes no file of this type";
inline constexpr char kToolNotStarted[] = "the FFmpeg tool could not be started";
inline constexpr char kNotPicture[] = "it is not a picture that can be read";
inline constexpr char kVideoNotConverted[] = "the player cannot open it, and it could not be converted to MPEG-2";
inline constexpr char kVideoConvertedNotPlayable[] = "the player cannot open it, not even converted to MPEG-2";
inline constexpr char kSoundNotConverted[] = "it could not be converted to WAV";
inline constexpr char kSoundNotPlayable[] = "the player cannot open it";
inline constexpr char kAlreadyInCollection[] = "it is already in the collection";
// Followed by ": " and the error's own words.
inline constexpr char kStoppedByError[] = "an error stopped its import";
}  // namespace ImportReasons

// What the import tells the window that runs it (on the interface thread).
class IImportListener {
public:
    virtual ~IImportListener() = default;
    // File `number` (from 1) of `total` is being worked on.
    virtual void ImportProgress(int number, int total, const std::string& name) = 0;
    // `source` is the file chosen (the item's media path may be a copy).
    virtual void ImportAdded(const CollectionItem& item, const std::string& source) = 0;
    // The import ended (all files done, or cancelled): the files left out.
    virtual void ImportFinished(const std::vector<ImportFailure>& leftOut, bool cancelled) = 0;
    // Whether an item of the collection made from another file than `source`
    // uses `path` (a thumbnail, converted copy or sound the import would make).
    virtual bool IsPathInUse(const std::string& path, const std::string& source) const = 0;
    // Whether the collection holds an item of `kind` made from the file `source`.
    virtual bool HoldsSource(const std::string& source, int kind) const = 0;
};

class CCollectionImporter {
public:
    CCollectionImporter(IPreview* preview, IImportListener* listener, std::unique_ptr<IBackgroundRunner> runner,
                        ImportTools tools = DefaultImportTools());
    ~CCollectionImporter();
    CCollectionImporter(const CCollectionImporter&) = delete;
    CCollectionImporter& operator=(const CCollectionImporter&) = delete;

    // Queues the files as `kind` (1, 2 or 3; 0 chooses each file's kind by
    // its extension) and starts when idle. Files queued while an import runs
    // join it.
    void Import(const std::vector<std::string>& paths, int kind);
    // Ends the running tool and drops the files not started.
    void Cancel();
    bool IsBusy() const { return m_busy; }

private:
    struct Request {
        std::string path;
        int kind = 0;
    };
    struct Current {
        CollectionItem item;
        std::string source;  // the file chosen
        std::string stem;    // what the derived files are named after
    };

    void Next();
    // The name the derived files of the current file take: its own, or, when
    // an item of another file of the same name has them, "clip(2).avi", ...
    std::string DerivedStem() const;
    void Fail(const std::string& reason);
    void Finish();
    // Runs `work` in the background, then `then` here unless cancelled.
    // Work that throws leaves the current file out with the error's words
    // (or, for a file already added, only ends its step) and the import
    // goes on with the next file.
    void InBackground(std::function<void()> work, std::function<void()> then, bool added = false);
    ToolRunOptions Options() const;

    void ImportPicture();
    void ImportVideo();
    void ProbeVideo();
    void ConvertVideo();
    void ExtractVideoSound();
    void ImportSound();
    void ProbeSound();
    void Add();

    IPreview* m_preview;
    IImportListener* m_listener;
    ImportTools m_tools;
    std::deque<Request> m_queue;
    std::vector<ImportFailure> m_leftOut;
    Current m_current;
    int m_number = 0;
    int m_total = 0;
    bool m_busy = false;
    bool m_cancelled = false;
    // Shared with the work in the background, which may outlive a cancel.
    std::shared_ptr<ToolCancellation> m_cancellation = std::make_shared<ToolCancellation>();
    std::unique_ptr<IBackgroundRunner> m_runner;  // last: joined first
};
