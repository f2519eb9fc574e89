"""One player of event lists for every target: the desktop viewer under X (xsession.Viewer) and
the page in a browser (browser.Browser). An event is ("key", name) by xdotool's key names,
("drag", button, points) in window coordinates, or ("wheel",), one turn toward the user.

A target has key(name), drag(button, points), which returns the motions that make frames,
wheel(), wait_frames(count, timeout) and keeps_every_event: whether its input queue keeps every
pointer move when events come all at once (X does; Windows and the browser merge them), and if
so send_all(events), which sends them in one go."""

# Two right drags down, a motion each, zooming out ZOOM_OUT_PERCENT % each (a pixel a percent):
# the camera 36 times as far off. Every vertex is drawn as before, but a software renderer spends
# most of a finest-step frame filling pixels, and from there it has few to fill.
ZOOM_OUT_PERCENT = 499
FAR_AWAY = [("drag", 3, [(400, 100), (400, 100 + ZOOM_OUT_PERCENT)])] * 2


def frames_of(event):
    """The frames an event makes where every button can be held: one a key, one a motion of a
    drag, none a turn of the wheel."""
    if event[0] == "key":
        return 1
    return len(event[2]) - 1 if event[0] == "drag" else 0


def play(target, events, frames, at_once=False, timeout=60.0):
    """Plays events on target, frames being the count of frames written before them; returns
    the count after. Each event is sent once the frames of the one before have come or, with
    at_once and a target that keeps every event, all of them in one go."""
    if at_once and target.keeps_every_event:
        target.send_all(events)
        frames += sum(frames_of(event) for event in events)
        target.wait_frames(frames, timeout=timeout)
        return frames
    for event in events:
        if event[0] == "key":
            target.key(event[1])
            frames += 1
        elif event[0] == "drag":
            frames += target.drag(event[1], event[2])
        elif event[0] == "wheel":
            target.wheel()
        else:
            raise ValueError(f"no such event: {event!r}")
        target.wait_frames(frames, timeout=timeout)
    return frames


def play_all(target, events):
    """Every frame since start-up, the events played one at a time."""
    target.settle(1)
    return target.settle(play(target, events, 1, timeout=120))
