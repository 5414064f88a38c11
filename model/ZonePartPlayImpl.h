#pragma once
// Player slots of the tracks that play (Video, Video(Picture-in-picture),
// Music/Audio and the hidden music track). Playback itself belongs to the
// preview; these objects only answer every request with success.
#include <cstdint>

class CZonePartPlayImpl {
public:
    virtual ~CZonePartPlayImpl() = default;
    virtual int Open() { return 1; }
    virtual int Play() { return 1; }
    virtual int Pause() { return 1; }
    virtual int Resume() { return 1; }
    virtual int Stop() { return 1; }
    virtual int Seek(std::int64_t positionMs) { (void)positionMs; return 1; }
    virtual int Rewind() { return 1; }
    virtual int StepForward() { return 1; }
    virtual int Refresh() { return 1; }
    virtual int Close() { return 1; }
};

class CZonePartPlayImpl_Video1 : public CZonePartPlayImpl {
public:
    ~CZonePartPlayImpl_Video1() override = default;
};

class CZonePartPlayImpl_Video2 : public CZonePartPlayImpl {
public:
    ~CZonePartPlayImpl_Video2() override = default;
};

class CZonePartPlayImpl_Music1 : public CZonePartPlayImpl {
public:
    ~CZonePartPlayImpl_Music1() override = default;
};

class CZonePartPlayImpl_Music2 : public CZonePartPlayImpl {
public:
    ~CZonePartPlayImpl_Music2() override = default;
};
