/*
 * Imports queued files one at a time, as a chain of steps on the interface thread. Next takes a
 * file, checks it, and starts the picture, video or sound path. Each tool run goes through
 * InBackground to the runner, and its completion callback starts the following step. Every path
 * ends either in Add and Next or in Fail, which also calls Next. Finish runs once the queue is
 * empty or a cancel was seen: it reports the files left out and resets the counters and the token.
 * All steps share m_current, so only one file is ever in progress.
 */
#include "library/CollectionImporter.h"

#include "library/BackgroundRunner.h"
#include "library/ImportPlan.h"
#include "model/MediaKind.h"
#include "preview/PreviewInterfaces.h"
#include "production/ToolOperations.h"

#include <exception>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Errors are swallowed: a missing file, or one that cannot be removed, is no failure here.
void RemoveFile(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

// A tool that throws leaves no half-made file behind: what the step would
// remove on failure is removed on the way out.
class RemovedIfThrown {
public:
    // Records how many exceptions were already in flight, so the destructor can tell unwinding
    // from a normal exit, even when built during another unwinding.
    explicit RemovedIfThrown(std::string path) : m_path(std::move(path)), m_exceptions(std::uncaught_exceptions()) {}
    ~RemovedIfThrown()
    {
        // More exceptions in flight than at construction means the scope is being left by a throw,
        // and only then is the file removed.
        if (std::uncaught_exceptions() > m_exceptions)
            RemoveFile(m_path);
    }
    RemovedIfThrown(const RemovedIfThrown&) = delete;
    RemovedIfThrown& operator=(const RemovedIfThrown&) = delete;

private:
    std::string m_path;
    int m_exceptions;
};

// A filesystem error counts as "not a regular file" instead of throwing.
bool IsRegularFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

ImportTools DefaultImportTools()
{
    return {&MakeThumbnail, &ConvertToMpeg2, &ConvertToWav};
}

CCollectionImporter::CCollectionImporter(IPreview* preview, IImportListener* listener,
                                         std::unique_ptr<IBackgroundRunner> runner, ImportTools tools)
    : m_preview(preview), m_listener(listener), m_tools(std::move(tools)), m_runner(std::move(runner))
{
}

CCollectionImporter::~CCollectionImporter()
{
    // The running tool ends at once; the runner waits for its thread.
    m_cancellation->Cancel();
    // Reset in the body, so the runner's wait for its thread happens while every other member is
    // still alive.
    m_runner.reset();
}

void CCollectionImporter::Import(const std::vector<std::string>& paths, int kind)
{
    for (const std::string& path : paths)
        m_queue.push_back({path, kind});
    // m_total grows with each call, so files added during a running import raise the total in the
    // progress, while m_number keeps counting on.
    m_total += static_cast<int>(paths.size());
    // A running import takes the new requests from the queue when its current file ends; an empty
    // call leaves an idle importer idle.
    if (m_busy || m_queue.empty())
        return;
    m_busy = true;
    m_cancelled = false;
    Next();
}

void CCollectionImporter::Cancel()
{
    // Nothing is running, so there is nothing to cancel and no flag is left set.
    if (!m_busy)
        return;
    // Set before the token is cancelled: the completion callbacks check m_cancelled and go to
    // Finish whatever the work's outcome.
    m_cancelled = true;
    m_queue.clear();
    m_cancellation->Cancel();
}

ToolRunOptions CCollectionImporter::Options() const
{
    ToolRunOptions options;
    // Each tool run gets the importer's current token; Finish replaces it, so runs after a cancel
    // start uncancelled.
    options.cancellation = m_cancellation.get();
    return options;
}

void CCollectionImporter::InBackground(std::function<void()> work, std::function<void()> then, bool added)
{
    // `added` marks a step after Add: its error is not reported, the file stays in the collection,
    // and the import goes to Next.
    m_runner->Run(
        std::move(work),
        [this, then = std::move(then)] {
            // After a cancel the follow-up step is skipped; whatever the work made was already
            // removed by the work's own token checks.
            if (m_cancelled)
                Finish();
            else
                then();
        },
        [this, added](const std::string& error) {
            if (m_cancelled)
                Finish();
            else if (added)
                Next();
            else
                Fail(std::string(ImportReasons::kStoppedByError) + ": " + error);
        });
}

void CCollectionImporter::Next()
{
    if (m_cancelled || m_queue.empty()) {
        Finish();
        return;
    }
    // Copied, because the front is popped on the next line.
    const Request request = m_queue.front();
    m_queue.pop_front();
    ++m_number;
    // Reset whole so thumbnail, sound path and length of the previous file do not carry over.
    m_current = {};
    m_current.source = request.path;
    // Kind 0 means the kind comes from the path through ImportPlan::KindForPath.
    m_current.item.kind = request.kind != 0 ? request.kind : ImportPlan::KindForPath(request.path);
    m_current.item.mediaPath = request.path;
    m_current.item.name = ImportPlan::NameOf(request.path);
    // The stem depends on the name and the source set just above, so it comes after them.
    m_current.stem = DerivedStem();
    // Progress goes out before the checks, so a file that fails is still shown as worked on.
    if (m_listener)
        m_listener->ImportProgress(m_number, m_total, m_current.item.name);

    // Only kinds from Picture to Audio go on; the switch below sends every one of them other than
    // Picture and Video to the sound path.
    if (m_current.item.kind < MediaKind::Picture || m_current.item.kind > MediaKind::Audio) {
        Fail(ImportReasons::kUnknownType);
        return;
    }
    if (!IsRegularFile(request.path)) {
        Fail(ImportReasons::kMissing);
        return;
    }
    // A second entry of one file would only be a copy to confuse.
    if (m_listener && m_listener->HoldsSource(request.path, m_current.item.kind)) {
        Fail(ImportReasons::kAlreadyInCollection);
        return;
    }
    switch (m_current.item.kind) {
    case MediaKind::Picture: ImportPicture(); break;
    case MediaKind::Video: ImportVideo(); break;
    default: ImportSound(); break;
    }
}

std::string CCollectionImporter::DerivedStem() const
{
    const std::string& name = m_current.item.name;
    // Without a listener nothing can be in use, so the name serves as it is.
    if (!m_listener)
        return name;
    // No dot, or only a leading one as in ".wav", keeps the whole name as base with an empty
    // extension; "clip.avi" gives base "clip" and extension ".avi".
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = base.size() == name.size() ? std::string() : name.substr(base.size());
    std::string stem = name;
    // Tries the name, then base(2)ext, base(3)ext and so on, until none of the three derived paths
    // belongs to an item of another source; with clip.avi's files taken, the next try is
    // "clip(2).avi".
    for (int k = 2;; ++k) {
        bool taken = false;
        for (const std::string& path :
             {ImportPlan::ThumbnailPathFor(stem), ImportPlan::Mpeg2PathFor(stem), ImportPlan::WavPathFor(stem)})
            taken = taken || m_listener->IsPathInUse(path, m_current.source);
        if (!taken)
            return stem;
        stem = base + "(" + std::to_string(k) + ")" + extension;
    }
}

void CCollectionImporter::Fail(const std::string& reason)
{
    // Records the chosen file, not a converted path, with its reason; every report waits for
    // Finish.
    m_leftOut.push_back({m_current.source, reason});
    Next();
}

void CCollectionImporter::Finish()
{
    // Moved out before the reset and the listener call, so a listener that calls Import from
    // ImportFinished finds an idle importer with an empty list.
    const std::vector<ImportFailure> leftOut = std::move(m_leftOut);
    const bool cancelled = m_cancelled;
    m_leftOut.clear();
    m_queue.clear();
    m_number = 0;
    m_total = 0;
    m_busy = false;
    m_cancelled = false;
    // A fresh token: the cancelled one stays cancelled.
    m_cancellation = std::make_shared<ToolCancellation>();
    if (m_listener)
        m_listener->ImportFinished(leftOut, cancelled);
}

void CCollectionImporter::Add()
{
    if (m_listener)
        m_listener->ImportAdded(m_current.item, m_current.source);
}

void CCollectionImporter::ImportPicture()
{
    // Written by the work on the runner's thread, read by the follow-up after it; the runner
    // orders the two, so no lock is used.
    auto readable = std::make_shared<bool>(false);
    InBackground([readable, path = m_current.source] { *readable = ImportPlan::IsReadablePicture(path); },
                 [this, readable] {
                     if (!*readable) {
                         Fail(ImportReasons::kNotPicture);
                         return;
                     }
                     // A picture is its own thumbnail and media path; no copy is made.
                     m_current.item.thumbPath = m_current.source;
                     Add();
                     Next();
                 });
}

void CCollectionImporter::ImportVideo()
{
    m_current.item.thumbPath = ImportPlan::ThumbnailPathFor(m_current.stem);
    auto ran = std::make_shared<int>(0);
    InBackground(
        [ran, tool = m_tools.makeThumbnail, source = m_current.source, thumb = m_current.item.thumbPath,
         options = Options(), token = m_cancellation] {
            // An older file at this path goes first, so a failed run cannot leave a stale
            // thumbnail behind.
            RemoveFile(thumb);
            const RemovedIfThrown guard(thumb);
            *ran = tool(source, thumb, options);
            // A cancelled run removes whatever the tool wrote.
            if (token->IsCancelled())
                RemoveFile(thumb);
            else if (*ran == 1)
                // A clip shorter than 3 s, or no clip at all, gives no frame:
                // the default picture stands in.
                ImportPlan::EnsureThumbnail(thumb);
        },
        [this, ran] {
            // Any result but 1 is reported as the tool not starting; with 1 a thumbnail exists,
            // made or default, and probing goes on.
            if (*ran != 1)
                Fail(ImportReasons::kToolNotStarted);
            else
                ProbeVideo();
        });
}

void CCollectionImporter::ProbeVideo()
{
    // When the preview cannot open the source (a result other than 1), a converted copy is tried;
    // without a preview the file is taken unprobed with a length of 0.
    if (m_preview && m_preview->ProbeOpen(m_current.source) != 1) {
        ConvertVideo();
        return;
    }
    m_current.item.lengthMs = m_preview ? m_preview->ProbeDurationMs() : 0;
    ExtractVideoSound();
}

void CCollectionImporter::ConvertVideo()
{
    // Named after the stem, so two files of one name get different copies.
    const std::string target = ImportPlan::Mpeg2PathFor(m_current.stem);
    auto ran = std::make_shared<int>(0);
    auto made = std::make_shared<bool>(false);
    InBackground(
        [ran, made, tool = m_tools.convertToMpeg2, source = m_current.source, target, options = Options(),
         token = m_cancellation] {
            RemoveFile(target);
            const RemovedIfThrown guard(target);
            *ran = tool(source, target, options);
            *made = !token->IsCancelled() && ImportPlan::HasContent(target);
            // Only an uncancelled, non-empty result is kept; anything else is removed.
            if (!*made)
                RemoveFile(target);
        },
        [this, ran, made, target] {
            if (!*made) {
                // A tool that ran but made nothing gives the conversion reason: ran 1 and made
                // false gives kVideoNotConverted.
                Fail(*ran == 1 ? ImportReasons::kVideoNotConverted : ImportReasons::kToolNotStarted);
                return;
            }
            // The copy must itself open in the player, or it is removed and the file left out.
            if (m_preview && m_preview->ProbeOpen(target) != 1) {
                RemoveFile(target);
                Fail(ImportReasons::kVideoConvertedNotPlayable);
                return;
            }
            // From here the item plays the copy, but its sound is still taken from the chosen
            // source.
            m_current.item.mediaPath = target;
            m_current.item.lengthMs = m_preview ? m_preview->ProbeDurationMs() : 0;
            ExtractVideoSound();
        });
}

void CCollectionImporter::ExtractVideoSound()
{
    // The item is in the collection now; its sound follows in the
    // background, written beside its final name and renamed when whole, so
    // the timeline never reads half a file. A video without sound gets none.
    m_current.item.soundPath = ImportPlan::WavPathFor(m_current.stem);
    // Add comes before the sound work, so a failing or cancelled extraction never takes the item
    // back out; the `added` flag turns an error into a plain Next.
    Add();
    InBackground(
        [tool = m_tools.convertToWav, source = m_current.source, wav = m_current.item.soundPath, options = Options(),
         token = m_cancellation] {
            const std::string part = wav + ".part";
            RemoveFile(wav);
            RemoveFile(part);
            const RemovedIfThrown guard(part);
            // The tool's result is not checked: only the content of the .part file decides.
            tool(source, part, options);
            std::error_code ec;
            if (!token->IsCancelled() && ImportPlan::HasContent(part))
                fs::rename(part, wav, ec);
            // Removes a .part left by a cancel, by empty output or by a failed rename; after a
            // rename nothing is there.
            RemoveFile(part);
        },
        [this] { Next(); }, true);
}

void CCollectionImporter::ImportSound()
{
    // A file that IsRealMediaSound rejects is played as its own sound; any other is first
    // converted to a WAV named after the stem.
    if (!ImportPlan::IsRealMediaSound(m_current.source)) {
        m_current.item.soundPath = m_current.source;
        ProbeSound();
        return;
    }
    const std::string wav = ImportPlan::WavPathFor(m_current.stem);
    auto ran = std::make_shared<int>(0);
    auto made = std::make_shared<bool>(false);
    InBackground(
        [ran, made, tool = m_tools.convertToWav, source = m_current.source, wav, options = Options(),
         token = m_cancellation] {
            RemoveFile(wav);
            const RemovedIfThrown guard(wav);
            *ran = tool(source, wav, options);
            *made = !token->IsCancelled() && ImportPlan::HasContent(wav);
            if (!*made)
                RemoveFile(wav);
        },
        [this, ran, made, wav] {
            if (!*made) {
                Fail(*ran == 1 ? ImportReasons::kSoundNotConverted : ImportReasons::kToolNotStarted);
                return;
            }
            // The WAV becomes both media and sound path, so the chosen file is no longer read.
            m_current.item.mediaPath = wav;
            m_current.item.soundPath = wav;
            ProbeSound();
        });
}

void CCollectionImporter::ProbeSound()
{
    // Probes the sound path, which is either the source or its WAV.
    if (m_preview && m_preview->ProbeOpen(m_current.item.soundPath) != 1) {
        Fail(ImportReasons::kSoundNotPlayable);
        return;
    }
    m_current.item.lengthMs = m_preview ? m_preview->ProbeDurationMs() : 0;
    // All sounds share the one thumbnail path ImportPlan gives.
    m_current.item.thumbPath = ImportPlan::SoundThumbnailPath();
    Add();
    Next();
}
