"""The tones as heard: SDL's disk audio driver writes what the program plays
into a file, read back here as notes."""

# The disk audio driver's format: signed 16-bit little-endian mono at 48 kHz.
AUDIO_RATE_HZ = 48000


def disk_audio(path):
    """The environment that sends the program's sound into the file."""
    return {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": path}


def read_samples(path):
    """The samples of the file."""
    with open(path, "rb") as f:
        data = f.read()
    count = len(data) // 2
    return memoryview(data[:2 * count]).cast("h")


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
