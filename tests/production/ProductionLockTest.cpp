// Two productions of one movie, a killed production, a movie that exists:
// the user's folder ends up with one whole movie or none, never a mix, and
// nothing of a killed production stays behind.
#include "platform/ProgramFolder.h"
#include "production/FFmpegRunner.h"
#include "production/MediaMaker.h"
#include "production/ProductionLock.h"
#include "tests/production/ProductionTestItems.h"
#include "tests/production/TestMedia.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace prodtest;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
// callers treat as "not there yet".
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gone, or a zombie nobody reaped yet (it runs no more).
bool ProcessEnded(pid_t pid)
{
    // Signal 0 only checks whether the process exists. ESRCH means it is gone; any other failure,
    // such as no permission, counts as still running.
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    // The state letter follows the command name. That name is in parentheses and may itself hold
    // ')', so the last ')' is searched. For "123 (tool) Z 1", the ')' is at 9 and the state 'Z' at
    // 11.
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    const auto paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && (stat[paren + 2] == 'Z' || stat[paren + 2] == 'X');
}

bool WaitUntil(const std::function<bool()>& condition)
{
    // 500 tries 10 ms apart allow about five seconds. The last check after the loop still counts a
    // condition that became true during the final sleep.
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// A start that returns 1 still may end Failed; the caller reads why from the result.
ProductionResult Produce(CMediaMaker& maker, const ProductionTracks& tracks, const std::string& target)
{
    maker.LoadTracks(tracks);
    EXPECT_EQ(maker.StartProduction(target, "mp4", 25, "160*120", "4:3"), 1);
    maker.WaitForProduction();
    return maker.GetProductionResult();
}

}  // namespace

TEST(ProductionLock, ASecondClaimOnAMovieNameIsRefusedUntilTheFirstLetsGo)
{
    // Only the movie's name is claimed; the movie file itself is never created here.
    const std::string movie = testenv::MakeTempSubdir("lock") + "/film.avi";
    CTargetLock first, second;
    std::string why;
    ASSERT_TRUE(first.Acquire(movie, &why)) << why;
    EXPECT_FALSE(second.Acquire(movie, &why));
    // The refusal names the movie so the user sees which production holds it.
    EXPECT_EQ(why, "another production is writing " + movie + " now");
    first.Release();
    // Release deletes the lock file as well as letting go, so no stale lock stays beside the
    // movie.
    EXPECT_FALSE(fs::exists(CTargetLock::LockPathOf(movie)));
    EXPECT_TRUE(second.Acquire(movie, &why)) << why;
}

TEST(ProductionLock, TheSweepRemovesOnlyWorkWhoseOwnerIsGone)
{
    const std::string folder = testenv::MakeTempSubdir("sweep");
    // The running work folder holds its owner lock for the whole test, which is what makes the
    // sweep keep it.
    CWorkFolder running;
    std::string why;
    ASSERT_TRUE(running.Create(folder, &why)) << why;
    std::ofstream(running.Path() + "/movie.mp4") << "frames";

    // A production that was killed: its folder's owner lock is free, and the
    // lock on its movie's name too.
    const std::string killed = folder + "/" + CWorkFolder::kPrefix + "dead01";
    fs::create_directories(killed);
    std::ofstream(killed + "/" + CWorkFolder::kOwnerLock);
    std::ofstream(killed + "/piece1.mp4") << "half a movie";
    // A name lock nobody holds, left by the killed production.
    std::ofstream(folder + "/.film.mp4.oxv-lock");
    // The user's own files stay, whatever their names.
    std::ofstream(folder + "/.oxv-production-notes.txt") << "mine";
    fs::create_directories(folder + "/holiday");

    // The count is 1, for the killed work folder, though the stale name lock is removed too.
    EXPECT_EQ(SweepAbandonedWork(folder), 1);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(folder + "/.film.mp4.oxv-lock"));
    EXPECT_TRUE(fs::exists(running.Path() + "/movie.mp4"));
    EXPECT_TRUE(fs::exists(folder + "/.oxv-production-notes.txt"));
    EXPECT_TRUE(fs::exists(folder + "/holiday"));
    // Remove deletes the folder with the movie inside it.
    running.Remove();
    EXPECT_FALSE(fs::exists(running.Path()));
}

TEST(ProductionLock, AMovieIsMovedIntoPlaceWithoutReplacingUnlessAsked)
{
    const std::string folder = testenv::MakeTempSubdir("move");
    std::ofstream(folder + "/new") << "new";
    std::ofstream(folder + "/film.mp4") << "old";
    std::string why;
    // With replacing refused, the existing movie is untouched and the new file stays where it was.
    EXPECT_FALSE(MoveIntoPlace(folder + "/new", folder + "/film.mp4", false, &why));
    EXPECT_EQ(why, folder + "/film.mp4 exists already");
    EXPECT_EQ(ReadAll(folder + "/film.mp4"), "old");
    EXPECT_TRUE(MoveIntoPlace(folder + "/new", folder + "/film.mp4", true, &why)) << why;
    EXPECT_EQ(ReadAll(folder + "/film.mp4"), "new");
}

TEST(ProductionLock, TwoProductionsOfOneMovieMakeOneAndTheOtherSaysWhy)
{
    const TestMedia& media = Media();
    const std::string folder = testenv::MakeTempSubdir("two-productions");
    const std::string target = folder + "/film.mp4";
    std::vector<std::unique_ptr<CMediaPart>> owned;
    ProductionTracks tracks;
    owned.push_back(MakeClip(MediaKind::Picture, media.blue, 0, 2000));
    tracks.video.push_back(owned.back().get());

    // The first holds the name while it runs; a second one started then
    // refuses at once.
    CMediaMaker first, second;
    first.LoadTracks(tracks);
    ASSERT_EQ(first.StartProduction(target, "mp4", 25, "160*120", "4:3"), 1);
    // StartProduction returns while the first still runs, so the second meets the held name and
    // fails without waiting.
    const ProductionResult refused = Produce(second, tracks, target);
    first.WaitForProduction();
    EXPECT_EQ(first.GetProductionResult().state, ProductionState::Done) << first.GetProductionResult().message;
    EXPECT_EQ(refused.state, ProductionState::Failed);
    EXPECT_EQ(refused.message, "The movie could not be made: another production is writing " + target + " now.");
    EXPECT_TRUE(fs::exists(target));

    // A movie that exists stays unless the caller lets it be replaced.
    const auto written = fs::last_write_time(target);
    CMediaMaker careful;
    careful.SetReplaceExisting(false);
    const ProductionResult kept = Produce(careful, tracks, target);
    EXPECT_EQ(kept.state, ProductionState::Failed);
    EXPECT_EQ(kept.message, "The movie could not be made: " + target + " exists already.");
    EXPECT_EQ(fs::last_write_time(target), written);
    CMediaMaker replacing;
    // A maker left at its default replaces the existing movie.
    EXPECT_EQ(Produce(replacing, tracks, target).state, ProductionState::Done);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Only the movie is left: no lock files, work folders or pieces from any of the four
    // productions.
    EXPECT_EQ(names, std::vector<std::string>{"film.mp4"});
}

TEST(ProductionLock, AToolDiesWithTheProcessThatStartedIt)
{
    // A process that runs a tool is killed with SIGKILL: it cannot clean
    // up, and its tool must not go on writing on its own.
    const std::string log = testenv::MakeTempSubdir("orphan") + "/converter.log";
    const std::string tool = ProgramFolder::Path() + "/oxv_fake_tool";
    // The forked child runs the tool and blocks there; _exit skips the exit handlers copied from
    // the test process.
    const pid_t runner = ::fork();
    ASSERT_GE(runner, 0);
    if (runner == 0) {
        ToolRunOptions options;
        options.logPath = log;
        RunToolArgs({tool, "wait"}, options);
        ::_exit(0);
    }
    pid_t child = 0;
    ASSERT_TRUE(WaitUntil([&] {
        const std::string text = ReadAll(log);
        const auto at = text.find("pid ");
        // The tool writes "pid N" to the log. Waiting for the newline makes sure the number is
        // complete before it is parsed.
        if (at == std::string::npos || text.find('\n', at) == std::string::npos)
            return false;
        child = pid_t(std::stol(text.substr(at + 4)));
        return true;
    }));
    ::kill(runner, SIGKILL);
    ::waitpid(runner, nullptr, 0);
    EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(child); })) << "the tool " << child << " outlived its parent";
}
