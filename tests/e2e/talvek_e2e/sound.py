"""The tones as heard: SDL's disk audio driver writes what the program plays
into a file, read back here as notes."""

import os
import select
import threading
import time

# The disk audio driver's format: signed 16-bit little-endian mono at 48 kHz.
AUDIO_RATE_HZ = 48000

# How far a note as read here may stray from the tone asked for: its pitch by
# a share, its length by the sound device's 10 ms block (a change of tone is
# placed within one) and the reading's own error. A loaded machine may also
# wake the program late at the end of a tone's pause, which makes that tone
# longer, never shorter; a drill's tones taken together keep to the length.
PITCH_TOLERANCE = 0.03
LENGTH_TOLERANCE_MS = 30
LATE_WAKE_MS = 60


def disk_audio(path):
    """The environment that sends the program's sound into the file."""
    return {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": path}


def samples_of(data):
    """Bytes of the driver's format as samples."""
    count = len(data) // 2
    return memoryview(bytes(data[:2 * count])).cast("h")


class SoundRecorder:
    """Everything the program plays, across its openings of the sound device.
    The program closes its device after a silence and opens it again at the
    next tone, and the disk driver starts its file afresh at each opening; so
    the file here is a named pipe, and a thread keeps what it reads, each
    opening's samples after the one before's. The pipe shows an end each time
    the program closes its device, which marks where an opening's samples
    end. Stop it only after the program has ended: a pipe with no reader
    would end the program's writes.

    The disk driver sleeps one block's time after each block it writes, so on
    a busy machine it makes fewer samples a second than the rate says, and
    the program, which places each change of tone by the clock, fits a tone
    into fewer samples. What a note lasted is therefore read against how fast
    the samples came around it (`notes`), timed by when they arrived here."""

    # Around a note, the stretch of arrivals its pace is read from.
    PACE_MARGIN_S = 0.5
    # Before a first opening and between openings the pipe shows an end at
    # once; it is looked at again this often until the next opening.
    CLOSED_LOOK_S = 0.005

    def __init__(self, path):
        self.path = path
        os.mkfifo(path, 0o600)
        self._pipe = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        self._data = bytearray()
        self._arrivals = [[]]  # for each opening: (monotonic time, bytes kept then) after each read
        self._closed = True  # no writer: before the first opening or between two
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
                    self._closed = False  # a writer, with nothing to say yet
                    return
                if not chunk:
                    if not self._closed and self._arrivals[-1]:
                        self._arrivals.append([])
                    self._closed = True
                    return
                self._closed = False
                self._data += chunk
                self._arrivals[-1].append((time.monotonic(), len(self._data)))

    def _read_until_stopped(self):
        while not self._stopping.is_set():
            if self._closed:
                time.sleep(self.CLOSED_LOOK_S)
            else:
                select.select([self._pipe], [], [], 0.05)
            self._take_waiting()

    def samples(self):
        """The samples played so far (the driver writes through a buffer of
        its own, so the last few ms may come later)."""
        self._take_waiting()
        with self._lock:
            return samples_of(self._data)

    def pace_hz(self, first_sample, end_sample):
        """How many samples a second the driver made around samples first to
        end (one opening's), from the arrivals of that opening up to half a
        second either side; AUDIO_RATE_HZ when too few arrived. The last
        arrival of an opening is the driver's buffer emptied at its close, not
        timed by its blocks, so it is left out."""
        margin = self.PACE_MARGIN_S * AUDIO_RATE_HZ * 2
        first_byte, end_byte = 2 * first_sample, 2 * end_sample
        with self._lock:
            for arrivals in self._arrivals:
                timed = arrivals[:-1]
                if not timed or timed[-1][1] < first_byte:
                    continue
                near = [(at, kept) for at, kept in timed if first_byte - margin <= kept <= end_byte + margin]
                if len(near) < 2 or near[-1][0] - near[0][0] < self.PACE_MARGIN_S:
                    near = timed
                if len(near) < 2 or near[-1][0] <= near[0][0]:
                    break
                return (near[-1][1] - near[0][1]) / 2 / (near[-1][0] - near[0][0])
        return AUDIO_RATE_HZ

    def notes(self):
        """The tones played so far, each as long as it lasted at the pace the
        driver made its samples."""
        return notes_of(self.samples(), self.pace_hz)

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

    def __init__(self, start_ms, length_ms, tone_hz, after_silence, pace_hz=AUDIO_RATE_HZ):
        self.start_ms, self.length_ms, self.tone_hz, self.after_silence = start_ms, length_ms, tone_hz, after_silence
        self.pace_hz = pace_hz  # the samples a second it was made at

    def __repr__(self):
        pace = "" if self.pace_hz == AUDIO_RATE_HZ else " (made at %.0f samples/s)" % self.pace_hz
        return "%.0f Hz %.1f ms at %.0f ms%s%s" % (self.tone_hz, self.length_ms, self.start_ms,
                                                   "" if self.after_silence else " (no gap)", pace)


def note_fault(note, tone_hz, length_ms):
    """What is wrong with a note heard for a tone of tone_hz asked for
    length_ms; None when nothing is."""
    if abs(note.tone_hz - tone_hz) > PITCH_TOLERANCE * tone_hz:
        return "the pitch of %r, expected %d Hz" % (note, tone_hz)
    if not length_ms - LENGTH_TOLERANCE_MS <= note.length_ms <= length_ms + LENGTH_TOLERANCE_MS + LATE_WAKE_MS:
        return "the length of %r, expected %d ms" % (note, length_ms)
    return None


def notes_of(samples, pace_hz=None):
    """The tones in the samples, in order. Runs of sound are split where the
    length of the half-periods changes; a half-period cut short by a change of
    tone or by the start or end of the sound goes with the note beside it.
    pace_hz(first, end) says how many samples a second were made around a
    note's samples, for its length; by default the rate. Its pitch is always
    read at the rate, as the program makes it."""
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
        count = sum(lengths)
        pace = pace_hz(start, start + count) if pace_hz else AUDIO_RATE_HZ
        notes.append(Note(1000 * start / AUDIO_RATE_HZ, 1000 * count / pace, tone_hz, after_silence, pace))
    return notes
