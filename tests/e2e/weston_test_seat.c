// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

/*
 * A weston module that gives an end-to-end test a pointer, a keyboard and a
 * view of the desktop's windows, as a person at the screen would have them:
 * the test moves the pointer, presses buttons and keys, and weston delivers
 * the events to
 * whatever client is under the pointer, with its real grabs and focus. Weston
 * ships no such thing (its own test plugin is not installed), hence this.
 *
 * Load it with  weston --modules=/path/to/weston_test_seat.so
 * It reads commands, one a line, from the FIFO named by $WESTON_TEST_SEAT_IN
 * and answers each with exactly one line on the FIFO $WESTON_TEST_SEAT_OUT
 * (both made by the test; the module opens them read-write, so neither side
 * blocks on opening):
 *   move X Y          pointer to global position X Y          -> "ok"
 *   press BUTTON      BUTTON: left, right or middle           -> "ok"
 *   release BUTTON                                            -> "ok"
 *   keydown CODE      CODE: a key's evdev code (linux/input-event-codes.h,
 *                     KEY_SPACE 57); to the window weston gave the
 *                     keyboard focus, as activating it by a click does -> "ok"
 *   keyup CODE                                                -> "ok"
 *   windows           every mapped desktop window, topmost first, as
 *                     "X Y W H TITLE" (its window geometry on the desktop;
 *                     TITLE "-" when it has none, as a menu), separated by
 *                     " | "; "none" when there is none
 *   pointer           the window that has the pointer's focus (the one
 *                     that got wl_pointer.enter and gets the buttons), as
 *                     "X Y W H TITLE"; "none" when no window has it
 * Anything else gets "error ...". Built against weston 10's libweston.
 */
#include <errno.h>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <weston/weston.h>

/* Exported by libweston for its back ends; weston 10 installs no header that
 * declares them. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec, const char *seat_name);
void weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void weston_seat_release(struct weston_seat *seat);
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x, double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat *seat);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key, enum wl_keyboard_key_state state,
                enum weston_key_state_update update_state);

struct test_seat {
    struct weston_compositor *compositor;
    struct weston_seat seat;
    int in_fd;
    int out_fd;
    struct wl_event_source *source;
    struct wl_listener destroy_listener;
    char line[512];
    size_t used;
};

static void reply(struct test_seat *ts, const char *text) {
    size_t left = strlen(text);
    while (left > 0) {
        ssize_t n = write(ts->out_fd, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= (size_t)n;
    }
}

static int button_code(const char *name) {
    if (strcmp(name, "left") == 0) return BTN_LEFT;
    if (strcmp(name, "right") == 0) return BTN_RIGHT;
    if (strcmp(name, "middle") == 0) return BTN_MIDDLE;
    return -1;
}

/* "X Y W H TITLE" of a mapped desktop window's view into out; 0 for a view
 * of anything else. */
static int describe_view(struct weston_view *view, char *out, size_t size) {
    struct weston_desktop_surface *ds;
    struct weston_geometry g;
    const char *title;
    float x, y;

    if (!weston_view_is_mapped(view)) return 0;
    ds = weston_surface_get_desktop_surface(view->surface);
    if (!ds) return 0;
    g = weston_desktop_surface_get_geometry(ds);
    weston_view_to_global_float(view, (float)g.x, (float)g.y, &x, &y);
    title = weston_desktop_surface_get_title(ds);
    if (!title || !*title) title = "-";
    return snprintf(out, size, "%d %d %d %d %s", (int)x, (int)y, g.width, g.height, title);
}

static void list_windows(struct test_seat *ts) {
    char out[4096], one[512];
    size_t used = 0;
    struct weston_view *view;

    out[0] = '\0';
    wl_list_for_each(view, &ts->compositor->view_list, link) {
        int n;

        if (describe_view(view, one, sizeof(one)) <= 0) continue;
        n = snprintf(out + used, sizeof(out) - used, "%s%s", used ? " | " : "", one);
        if (n < 0 || (size_t)n >= sizeof(out) - used) break;
        used += (size_t)n;
    }
    reply(ts, used ? out : "none");
    reply(ts, "\n");
}

static void pointer_focus(struct test_seat *ts) {
    struct weston_pointer *pointer = weston_seat_get_pointer(&ts->seat);
    char out[512];

    if (!pointer || !pointer->focus || describe_view(pointer->focus, out, sizeof(out)) <= 0)
        reply(ts, "none");
    else
        reply(ts, out);
    reply(ts, "\n");
}

static void run_command(struct test_seat *ts, char *line) {
    struct timespec now;
    char verb[32], arg[32];
    double x, y;
    int code;

    weston_compositor_get_time(&now);
    if (sscanf(line, "move %lf %lf", &x, &y) == 2) {
        notify_motion_absolute(&ts->seat, &now, x, y);
        notify_pointer_frame(&ts->seat);
        reply(ts, "ok\n");
    } else if (sscanf(line, "%31s %31s", verb, arg) == 2 &&
               (strcmp(verb, "press") == 0 || strcmp(verb, "release") == 0)) {
        code = button_code(arg);
        if (code < 0) {
            reply(ts, "error unknown button\n");
            return;
        }
        notify_button(&ts->seat, &now, code,
                      strcmp(verb, "press") == 0 ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        notify_pointer_frame(&ts->seat);
        reply(ts, "ok\n");
    } else if (sscanf(line, "%31s %d", verb, &code) == 2 && code > 0 &&
               (strcmp(verb, "keydown") == 0 || strcmp(verb, "keyup") == 0)) {
        notify_key(&ts->seat, &now, (uint32_t)code,
                   strcmp(verb, "keydown") == 0 ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
                   STATE_UPDATE_AUTOMATIC);
        reply(ts, "ok\n");
    } else if (strcmp(line, "windows") == 0) {
        list_windows(ts);
    } else if (strcmp(line, "pointer") == 0) {
        pointer_focus(ts);
    } else {
        reply(ts, "error unknown command\n");
    }
}

static int on_input(int fd, uint32_t mask, void *data) {
    struct test_seat *ts = data;
    ssize_t n;
    char *end;

    (void)mask;
    n = read(fd, ts->line + ts->used, sizeof(ts->line) - 1 - ts->used);
    if (n <= 0) return 0;
    ts->used += (size_t)n;
    ts->line[ts->used] = '\0';
    while ((end = strchr(ts->line, '\n')) != NULL) {
        *end = '\0';
        run_command(ts, ts->line);
        ts->used -= (size_t)(end + 1 - ts->line);
        memmove(ts->line, end + 1, ts->used + 1);
    }
    if (ts->used == sizeof(ts->line) - 1) {
        /* A line longer than any command: drop it. */
        ts->used = 0;
        reply(ts, "error line too long\n");
    }
    return 0;
}

static void on_compositor_destroy(struct wl_listener *listener, void *data) {
    struct test_seat *ts = wl_container_of(listener, ts, destroy_listener);

    (void)data;
    wl_list_remove(&ts->destroy_listener.link);
    wl_event_source_remove(ts->source);
    weston_seat_release(&ts->seat);
    close(ts->in_fd);
    close(ts->out_fd);
    free(ts);
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]) {
    const char *in_path = getenv("WESTON_TEST_SEAT_IN");
    const char *out_path = getenv("WESTON_TEST_SEAT_OUT");
    struct test_seat *ts;

    (void)argc;
    (void)argv;
    if (!in_path || !out_path) {
        weston_log("weston_test_seat: WESTON_TEST_SEAT_IN and WESTON_TEST_SEAT_OUT must name FIFOs\n");
        return -1;
    }
    ts = zalloc(sizeof *ts);
    if (!ts) return -1;
    ts->compositor = compositor;
    ts->in_fd = open(in_path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ts->out_fd = open(out_path, O_RDWR | O_CLOEXEC);
    if (ts->in_fd < 0 || ts->out_fd < 0) {
        weston_log("weston_test_seat: cannot open %s or %s: %s\n", in_path, out_path, strerror(errno));
        if (ts->in_fd >= 0) close(ts->in_fd);
        if (ts->out_fd >= 0) close(ts->out_fd);
        free(ts);
        return -1;
    }
    weston_seat_init(&ts->seat, compositor, "test-seat");
    weston_seat_init_pointer(&ts->seat);
    /* NULL: the compositor's keymap (weston.ini's, else "us"). */
    if (weston_seat_init_keyboard(&ts->seat, NULL) < 0) weston_log("weston_test_seat: no keyboard for the seat\n");
    ts->source = wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), ts->in_fd, WL_EVENT_READABLE,
                                      on_input, ts);
    ts->destroy_listener.notify = on_compositor_destroy;
    wl_signal_add(&compositor->destroy_signal, &ts->destroy_listener);
    return 0;
}
