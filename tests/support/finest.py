"""Shared by the frame benchmarks: steps a running viewer (the desktop helper's Viewer or the
browser helper's Browser, which take the same calls) from the start-up wireframe to the finest,
360 x 360 strips of 181 vertices."""

STEPS_TO_FINEST = 11  # from the start-up index 11 to 0


def step_to_finest(running):
    running.settle(1)
    for _ in range(STEPS_TO_FINEST):
        count = running.frame_count()
        running.key("l")
        running.wait_frames(count + 1, timeout=300)
    assert running.last_frame()[-3] == "Number of meridians 360", running.last_frame()
