#pragma once
// The one encoder run of a one-pass production: the FFmpeg tool started with
// raw frames on its standard input, fed from a writer thread of its own, so
// that composing the next frames and encoding the last ones go on at once,
// and the mixed sound on a second pipe, made and written by a thread of its
// own (the tool reads its inputs on threads of its own: neither pipe waits
// for the other). The tool's words go to the production's log.
#include "production/ToolProcess.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OnePass {

class EncoderPipe {
public:
    EncoderPipe() = default;
    // Ends a tool still running (a production that stopped half-way).
    ~EncoderPipe();
    EncoderPipe(const EncoderPipe&) = delete;
    EncoderPipe& operator=(const EncoderPipe&) = delete;

    // The next block of sound into the vector (empty: the sound is over);
    // false with the reason when it cannot be made. Runs on the sound thread.
    using SoundSource = std::function<bool(std::vector<float>& block, std::string* why)>;

    // Starts args[0] with the arguments after it; its output and errors are
    // appended to `logPath`. With a `sound`, the tool's descriptor
    // `soundDescriptor` is a pipe that gets it. False with the reason when
    // it cannot start.
    bool Start(const std::vector<std::string>& args, const std::string& logPath, std::string* why,
               SoundSource sound = {}, int soundDescriptor = 3);

    // A buffer for the next frame: one the tool has taken already, or a new
    // one, of `bytes` bytes.
    std::vector<uint8_t> TakeBuffer(std::size_t bytes);
    // Hands a frame over to be written. Waits while a few frames are queued
    // already; returns false at once when `stop` is set or the tool has
    // stopped taking frames.
    bool Write(std::vector<uint8_t> frame, const std::atomic<int>* stop);

    // Ends the input, waits for the tool and tells how it ended: true when it
    // took every frame and ended with status 0.
    bool Finish(std::string* why);
    // Ends the tool at once (a cancelled production). Any thread.
    void Kill();

    bool Running() const { return m_process && !m_finished; }

private:
    void WriterLoop();
    void SoundLoop(SoundSource sound);

    std::unique_ptr<ToolProcess> m_process;
    bool m_finished = false;  // waited for
    UniqueFd m_input;  // the write end of the tool's standard input
    std::thread m_writer;
    UniqueFd m_soundInput;  // the write end of the sound's pipe
    std::thread m_soundWriter;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<uint8_t>> m_queue;
    std::vector<std::vector<uint8_t>> m_spare;
    bool m_closing = false;
    bool m_broken = false;  // the tool stopped reading
    std::string m_writeError;
    std::string m_soundError;       // the sound could not be made
    std::string m_soundWriteError;  // the tool stopped taking it
};

}  // namespace OnePass
