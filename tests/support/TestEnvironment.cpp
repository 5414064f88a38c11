/*
 * Holds one temporary folder per test process and hands out paths inside it. InitTempDir creates
 * the folder and must run before the first TempDir call, because TempDir caches the path once.
 * Helpers build fresh subfolders, find the source tree, save images and scan /proc for children.
 */
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace testenv {

namespace {
std::unique_ptr<QTemporaryDir>& Dir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
}  // namespace

void InitTempDir()
{
    auto& dir = Dir();
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/oxv-test-XXXXXX"));
    // The folder is kept when OXV_KEEP_TEST_DIR is set to any value.
    dir->setAutoRemove(std::getenv("OXV_KEEP_TEST_DIR") == nullptr);
}

const std::string& TempDir()
{
    static const std::string path = Dir()->path().toStdString();
    return path;
}

std::string MakeTempSubdir(const std::string& name)
{
    const std::string path = TempDir() + "/" + name;
    std::error_code ec;
    // Errors from the removal are ignored, so a path that does not exist yet is fine. The creation
    // that follows throws if it fails.
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path);
    return path;
}

std::string SourceDir()
{
    const char* s = std::getenv("OXV_SOURCE_DIR");
    // The environment variable takes precedence over the built-in default.
    return s ? s : OXV_SOURCE_DIR_DEFAULT;
}

std::string SaveForInspection(const QImage& image, const std::string& name)
{
    const char* out = std::getenv("OXV_TEST_OUTPUT");
    // Only into the test's own temporary folder, unless the person running
    // the tests names a folder to keep the pictures in.
    const std::string folder = out ? out : TempDir() + "/test-output";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/" + name + ".png";
    image.save(QString::fromStdString(path));
    return path;
}

bool HasChildNamed(const std::string& name)
{
    const std::string self = std::to_string(::getpid());
    // Each /proc/<pid>/stat starts with pid, "(name)", state and parent pid. Entries that are not
    // processes have no readable stat and are skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, comm, state, parent;
        if (!(stat >> pid >> comm >> state >> parent))
            continue;
        if (parent == self && comm == "(" + name + ")")
            return true;
    }
    return false;
}

}  // namespace testenv
