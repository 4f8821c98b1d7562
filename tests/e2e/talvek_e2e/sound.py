"""The tones as heard: SDL's disk audio driver writes what the program plays
into a file, read back here as notes."""

import os
import select
import threading

# The disk audio driver's format: signed 16-bit little-endian mono at 48 kHz.
AUDIO_RATE_HZ = 48000


def disk_audio(path):
    """The environment that sends the program's sound into the file."""
    return {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": path}


def samples_of(data):
    """Bytes of the driver's format as samples."""
    count = len(data) // 2
    return memoryview(bytes(data[:2 * count])).cast("h")


def read_samples(path):
    """The samples of the file."""
    with open(path, "rb") as f:
        return samples_of(f.read())


class SoundRecorder:
    """Everything the program plays, across its openings of the sound device.
    The program closes its device after a silence and opens it again at the
    next tone, and the disk driver starts its file afresh at each opening; so
    the file here is a named pipe, held open for reading and writing (it never
    shows an end while the program closes and opens its device), and a thread
    keeps what it reads, each opening's samples after the one before's. Stop
    it only after the program has ended: a pipe with no reader would end the
    program's writes."""

    def __init__(self, path):
        self.path = path
        os.mkfifo(path, 0o600)
        self._pipe = os.open(path, os.O_RDWR | os.O_NONBLOCK)
        self._data = bytearray()
        self._lock = threading.Lock()
        self._stopping = threading.Event()
        self._reader = threading.Thread(target=self._read_until_stopped, daemon=True)
        self._reader.start()

    def environment(self):
        """The environment that sends the program's sound here."""
        return disk_audio(self.path)

    def _take_waiting(self):
        with self._lock:
            while self._pipe is not None:
                try:
                    chunk = os.read(self._pipe, 1 << 16)
                except BlockingIOError:
                    return
                if not chunk:
                    return
                self._data += chunk

    def _read_until_stopped(self):
        while not self._stopping.is_set():
            select.select([self._pipe], [], [], 0.05)
            self._take_waiting()

    def samples(self):
        """The samples played so far (the driver writes through a buffer of
        its own, so the last few ms may come later)."""
        self._take_waiting()
        with self._lock:
            return samples_of(self._data)

    def stop(self):
        """Takes the rest and closes the pipe; the samples stay readable."""
        if self._pipe is None:
            return
        self._stopping.set()
        self._reader.join()
        self._take_waiting()
        os.close(self._pipe)
        self._pipe = None


def half_periods(samples):
    """The file as runs of one sign: [(sign, length in samples)], sign 0 for
    silence."""
    runs = []
    count = len(samples)
    i = 0
    while i < count:
        value = samples[i]
        sign = (value > 0) - (value < 0)
        j = i + 1
        if sign > 0:
            while j < count and samples[j] > 0:
                j += 1
        elif sign < 0:
            while j < count and samples[j] < 0:
                j += 1
        else:
            while j < count and samples[j] == 0:
                j += 1
        runs.append((sign, j - i))
        i = j
    return runs


class Note:
    """One tone as heard: where it starts, how long it lasts (ms), its pitch
    (Hz) and whether silence came right before it."""

    def __init__(self, start_ms, length_ms, tone_hz, after_silence):
        self.start_ms, self.length_ms, self.tone_hz, self.after_silence = start_ms, length_ms, tone_hz, after_silence

    def __repr__(self):
        return "%.0f Hz %.1f ms at %.0f ms%s" % (self.tone_hz, self.length_ms, self.start_ms,
                                                 "" if self.after_silence else " (no gap)")


def notes_of(samples):
    """The tones in the samples, in order. Runs of sound are split where the
    length of the half-periods changes; a half-period cut short by a change of
    tone or by the start or end of the sound goes with the note beside it."""
    groups = []  # [start sample, [half-period lengths], after_silence]
    position = 0
    silent_before = True
    for sign, length in half_periods(samples):
        if sign == 0:
            silent_before = True
        else:
            current = groups[-1] if groups and not silent_before else None
            if current is not None:
                typical = sorted(current[1])[len(current[1]) // 2]
                if abs(length - typical) > max(2, 0.15 * typical):
                    current = None
            if current is None:
                groups.append([position, [], silent_before])
            groups[-1][1].append(length)
            silent_before = False
        position += length
    # A group of one or two half-periods is a piece cut short at an edge:
    # it belongs to the group that follows without a gap, else the one before.
    merged = []
    for index, group in enumerate(groups):
        if len(group[1]) > 2:
            merged.append(group)
            continue
        following = groups[index + 1] if index + 1 < len(groups) else None
        if following is not None and not following[2]:
            following[0] = group[0]
            following[1][:0] = group[1]
            following[2] = group[2]
        elif merged and not group[2] and merged[-1][0] + sum(merged[-1][1]) == group[0]:
            merged[-1][1].extend(group[1])
        else:
            merged.append(group)
    notes = []
    for start, lengths, after_silence in merged:
        inner = lengths[1:-1] if len(lengths) > 4 else lengths
        tone_hz = AUDIO_RATE_HZ / (2 * sum(inner) / len(inner))
        notes.append(Note(1000 * start / AUDIO_RATE_HZ, 1000 * sum(lengths) / AUDIO_RATE_HZ, tone_hz, after_silence))
    return notes
