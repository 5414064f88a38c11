#pragma once
// What the save-movie wizard works out without a window: the choices it
// remembers between runs (an INI file read and written with QSettings), the
// name it proposes, the estimate of the movie's size and the free space in
// words.
#include <cstdint>
#include <optional>
#include <string>

// The choices of the last movie made. Empty texts and 0 mean "not chosen
// yet": the wizard then keeps its first entries.
struct SaveFilmChoices {
    std::string fileTypeCode;
    std::string sizeText;
    std::string aspectText;
    int fps = 0;
};

// Where the choices live: "savemovie.ini" in the program's writable folder.
// Its "folder" key, written by earlier versions, is no longer read: the
// movie folder is the dialog folders' (CDialogFolders).
std::string DefaultSaveFilmSettingsPath();
// Unreadable or missing values come back empty; values the wizard does not
// offer (an unknown type, size, aspect or rate) are dropped.
SaveFilmChoices LoadSaveFilmChoices(const std::string& settingsPath);
// False when the file cannot be written.
bool StoreSaveFilmChoices(const std::string& settingsPath, const SaveFilmChoices& choices);

// The file name the wizard proposes: the project file's name without its
// folder and extension ("/home/a/trip.oxvan" gives "trip"); "movie_" for a
// project never saved.
std::string ProposedMovieName(const std::string& projectPath);

// A rough size of the movie in bytes: the bit rate the final container's
// encoders reach at the frame size and rate (H.264 types by picture area,
// the others near their default rate) with its sound, times the length.
// Nothing for a size that cannot be read or a length of 0.
std::optional<std::int64_t> EstimateMovieBytes(const std::string& fileTypeCode, const std::string& movieSizeText,
                                               int fps, std::int64_t lengthMs);

// Bytes in words, one decimal under 100 ("12.3 GB", "640 KB", "512 bytes").
std::string BytesInWords(std::int64_t bytes);
