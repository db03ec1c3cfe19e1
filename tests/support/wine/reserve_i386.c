// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

/* Reserves the 32-bit Wine loader's fixed address ranges before it runs,
 * for the 32-bit loader under qemu-i386 (user mode), which is how the
 * 32-bit Windows programs run on a kernel that cannot execute 32-bit code.
 *
 *   qemu-i386 -E LD_PRELOAD=/path/reserve_i386.so -E WINELOADERNOEXEC=1 \
 *       /usr/lib/wine/wine PROGRAM.exe
 *
 * Wine's own preloader does this job on a real kernel: it maps PROT_NONE
 * over the ranges Windows programs expect to find free (the low 1 MiB above
 * 64 KiB, the low memory area, and the top 48 MiB below 2 GiB, where the
 * shared user data lives at 0x7ffe0000) before anything else is loaded, and
 * hands the list to the loader in its exported wine_main_preload_info.
 * Debian's Wine has no preloader for i386, and without the list the loader
 * reserves the whole address space itself by trial mmaps, which qemu takes
 * as hints: minutes of work, and then "failed to map the shared user data".
 *
 * This library runs its constructor after the loader, libc and itself are
 * mapped, so it reserves only what is still free within those ranges (read
 * from /proc/self/maps, which qemu answers with the guest's mappings) and
 * lists exactly what it reserved: Wine later maps over the listed ranges
 * with MAP_FIXED, and a listed range that held a library would wreck it.
 *
 * It then takes LD_PRELOAD out of the environment, so that the programs
 * this process starts (the 64-bit loader for Wine's 64-bit helpers, which
 * runs natively) do not try to load a 32-bit library.
 *
 * Threads. qemu-i386 keeps one global descriptor table for all the threads
 * of a process, where the kernel keeps the thread-local entries (those of
 * set_thread_area) per thread. A segment register keeps the base it was
 * loaded with, so each thread starts right; but every reload of %gs (glibc's
 * thread pointer) or %fs (Wine's TEB) reads the shared entry, which holds
 * the base of the thread created last. Wine reloads both in every signal
 * handler and qemu on every return from one, so a signal to any other
 * thread (a suspension, a timer's wake-up) leaves that thread on another's
 * TEB and thread pointer: it hangs or crashes, at random. The local
 * descriptor table has no such limit, so here every thread gets entries of
 * its own there:
 * - %fs: the free thread-local GDT entries are taken, so that Wine's request
 *   for one fails and it falls back to an LDT entry per thread, as it does
 *   on systems without set_thread_area;
 * - %gs: each thread's glibc thread pointer is copied into an LDT entry of
 *   its own and %gs loaded with it, for the main thread here and for every
 *   later thread at its start (pthread_create below). glibc creates a
 *   thread with the creator's %gs index as the new thread's GDT entry, so
 *   around the real pthread_create the creator is back on its GDT entry,
 *   with the entry set to its own base, signals blocked and other creators
 *   held off.
 *
 * Built freestanding except for dlsym, malloc and free (no 32-bit
 * development files are needed: it links against the 32-bit libc.so.6 Wine
 * itself needs); its own work is done with system calls through int 0x80.
 */

typedef unsigned long ulong;

struct preload_range {
    void *addr;
    ulong size;
};

/* The loader's own variable (a default-visibility object in the program),
 * read by ntdll through dlsym when it sets up its view of memory. Weak, so
 * that this library loads into any program; it then does nothing. */
extern const struct preload_range *wine_main_preload_info __attribute__((weak));

enum {
    SYS_read = 3,
    SYS_write = 4,
    SYS_open = 5,
    SYS_close = 6,
    SYS_modify_ldt = 123,
    SYS_rt_sigprocmask = 175,
    SYS_mmap2 = 192,
    SYS_set_thread_area = 243,
    PROT_NONE = 0,
    MAP_PRIVATE = 0x02,
    MAP_FIXED = 0x10,
    MAP_ANONYMOUS = 0x20,
    MAP_NORESERVE = 0x4000,
    MAX_MAPS = 512,
    MAX_RESERVED = 32
};

static const struct preload_range wanted[] = {
    {(void *)0x00010000, 0x00100000}, /* the low 1 MiB (DOS area) */
    {(void *)0x00110000, 0x67ef0000}, /* the low memory area */
    {(void *)0x7f000000, 0x03000000}, /* top-down allocations, shared user data */
};

static struct preload_range reserved[MAX_RESERVED + 1]; /* ends with { 0, 0 } */
static ulong maps[MAX_MAPS][2];
static char text[64 * 1024];

static long sys3(long nr, long a, long b, long c) {
    long ret;
    __asm__ volatile("int $0x80" : "=a"(ret) : "a"(nr), "b"(a), "c"(b), "d"(c) : "memory");
    return ret;
}

static long sys_mmap2(void *addr, ulong len, long prot, long flags) {
    long ret;
    /* Six arguments: the sixth (the page offset, 0) in ebp, which the
     * compiler may use as the frame pointer, so it is saved by hand. */
    __asm__ volatile("push %%ebp\n\txor %%ebp, %%ebp\n\tint $0x80\n\tpop %%ebp"
                     : "=a"(ret)
                     : "a"(SYS_mmap2), "b"(addr), "c"(len), "d"(prot), "S"(flags), "D"(-1L)
                     : "memory");
    return ret;
}

static void sys_sigprocmask(const unsigned long *set, unsigned long *old) {
    long ret;
    __asm__ volatile("int $0x80"
                     : "=a"(ret)
                     : "a"(SYS_rt_sigprocmask), "b"(set ? 2 /* SIG_SETMASK */ : 0), "c"(set), "d"(old), "S"(8)
                     : "memory");
    (void)ret;
}

static void say(const char *s) {
    ulong n = 0;
    while (s[n]) ++n;
    sys3(SYS_write, 2, (long)s, (long)n);
}

static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

/* Reads /proc/self/maps into maps[], as [start, end) pairs in address
 * order; returns their count, or -1 when it cannot be read whole. */
static int read_maps(void) {
    long fd = sys3(SYS_open, (long)"/proc/self/maps", 0, 0);
    long used = 0, got;
    int count = 0;
    const char *p, *end;

    if (fd < 0) return -1;
    while ((got = sys3(SYS_read, fd, (long)(text + used), (long)(sizeof text - used))) > 0) used += got;
    sys3(SYS_close, fd, 0, 0);
    if (got < 0 || used == (long)sizeof text) return -1;

    for (p = text, end = text + used; p < end && count < MAX_MAPS;) {
        ulong start = 0, stop = 0;
        int d;
        while (p < end && (d = hex_digit(*p)) >= 0) start = start * 16 + d, ++p;
        if (p < end && *p == '-') ++p;
        while (p < end && (d = hex_digit(*p)) >= 0) stop = stop * 16 + d, ++p;
        maps[count][0] = start;
        maps[count][1] = stop;
        ++count;
        while (p < end && *p != '\n') ++p;
        ++p;
    }
    return p < end ? -1 : count;
}

/* Maps PROT_NONE over [start, stop) and lists it. */
static int reserve(ulong start, ulong stop, int *n) {
    long got;
    if (start >= stop) return 0;
    if (*n == MAX_RESERVED) return -1;
    got = sys_mmap2((void *)start, stop - start, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED);
    if ((ulong)got != start) return -1;
    reserved[*n].addr = (void *)start;
    reserved[*n].size = stop - start;
    ++*n;
    return 0;
}

/* Drops every LD_PRELOAD entry from the environment, in place. */
static void forget_preload(char **envp) {
    char **out = envp;
    for (; *envp; ++envp) {
        const char *e = *envp, *k = "LD_PRELOAD=";
        while (*k && *e == *k) ++e, ++k;
        if (*k) *out++ = *envp;
    }
    *out = 0;
}

/* ---- a descriptor of its own for each thread ---- */

struct user_desc {
    unsigned int entry_number;
    unsigned int base_addr;
    unsigned int limit;
    unsigned int seg_32bit : 1;
    unsigned int contents : 2;
    unsigned int read_exec_only : 1;
    unsigned int limit_in_pages : 1;
    unsigned int seg_not_present : 1;
    unsigned int useable : 1;
};

typedef unsigned long pthread_t;
typedef void *(*thread_start)(void *);
typedef int (*pthread_create_fn)(pthread_t *, const void *, thread_start, void *);
extern void *dlsym(void *, const char *);
extern void *malloc(ulong);
extern void free(void *);
#define RTLD_NEXT ((void *)-1L)

enum { LDT_FIRST = 1024, LDT_LAST = 8191 };

static unsigned short gdt_gs;   /* glibc's selector, 0 when threads are left alone */
static unsigned int ldt_handed; /* entries handed out: downwards from LDT_LAST, then round again */
static int creating;            /* held by a thread inside pthread_create */

static ulong thread_pointer(void) {
    ulong self;
    __asm__ volatile("movl %%gs:0, %0" : "=r"(self));
    return self;
}

static void load_gs(unsigned short sel) { __asm__ volatile("movw %0, %%gs" : : "r"(sel) : "memory"); }

static unsigned short current_gs(void) {
    unsigned short sel;
    __asm__ volatile("movw %%gs, %0" : "=r"(sel));
    return sel;
}

static void flat_desc(struct user_desc *d, unsigned int entry, ulong base) {
    char *p = (char *)d;
    ulong i;
    for (i = 0; i < sizeof *d; ++i) p[i] = 0;
    d->entry_number = entry;
    d->base_addr = base;
    d->limit = 0xfffff;
    d->seg_32bit = 1;
    d->limit_in_pages = 1;
    d->useable = 1;
}

/* Gives the calling thread an LDT entry with its thread pointer and loads
 * %gs with it; returns 0, or -1 (nothing changed) when the entry is
 * refused. */
static int own_gs(void) {
    struct user_desc d;
    ulong base = thread_pointer();
    unsigned int handed = __atomic_fetch_add(&ldt_handed, 1, __ATOMIC_RELAXED);
    unsigned int entry = LDT_LAST - handed % (LDT_LAST - LDT_FIRST + 1);
    flat_desc(&d, entry, base);
    if (sys3(SYS_modify_ldt, 0x11, (long)&d, sizeof d) != 0) return -1;
    load_gs((unsigned short)(entry << 3 | 7));
    return 0;
}

struct start_box {
    thread_start start;
    void *arg;
    unsigned long mask[2];
};

static void *start_on_own_gs(void *p) {
    struct start_box box = *(struct start_box *)p;
    /* Still on the creator's GDT entry: glibc's own calls wait until the
     * thread has an entry of its own. */
    if (own_gs() != 0) say("reserve_i386: a thread kept the shared %gs entry\n");
    free(p);
    sys_sigprocmask(box.mask, 0);
    return box.start(box.arg);
}

int pthread_create(pthread_t *thread, const void *attr, thread_start start, void *arg) {
    static pthread_create_fn real;
    static const unsigned long all[2] = {~0ul, ~0ul};
    struct start_box *box;
    struct user_desc d;
    unsigned short mine;
    unsigned long old[2];
    int rc;

    if (!real) real = (pthread_create_fn)dlsym(RTLD_NEXT, "pthread_create");
    if (!gdt_gs) return real(thread, attr, start, arg);
    if (!(box = malloc(sizeof *box))) return 11; /* EAGAIN */
    box->start = start;
    box->arg = arg;

    sys_sigprocmask(all, old);
    box->mask[0] = old[0];
    box->mask[1] = old[1];
    while (__atomic_exchange_n(&creating, 1, __ATOMIC_ACQUIRE)) __asm__ volatile("pause");
    mine = current_gs();
    flat_desc(&d, gdt_gs >> 3, thread_pointer());
    sys3(SYS_set_thread_area, (long)&d, 0, 0);
    load_gs(gdt_gs);
    rc = real(thread, attr, start_on_own_gs, box);
    load_gs(mine);
    __atomic_store_n(&creating, 0, __ATOMIC_RELEASE);
    sys_sigprocmask(old, 0);
    if (rc) free(box);
    return rc;
}

/* Takes the free thread-local GDT entries, so that Wine's request for one
 * fails, and moves the main thread's %gs to the LDT. */
static void own_descriptors(void) {
    struct user_desc d;
    unsigned short sel = current_gs();
    if ((sel & 4) || (sel >> 3) == 0) return; /* not a GDT selector: nothing to mend */
    for (;;) {
        flat_desc(&d, (unsigned int)-1, 0);
        if (sys3(SYS_set_thread_area, (long)&d, 0, 0) != 0) break;
    }
    if (own_gs() != 0) {
        say("reserve_i386: the local descriptor table is refused; threads share %gs\n");
        return;
    }
    gdt_gs = sel;
}

__attribute__((constructor)) static void reserve_wine_ranges(int argc, char **argv, char **envp) {
    int count, n = 0;
    ulong i;
    (void)argc;
    (void)argv;

    if (envp) forget_preload(envp);
    if (!&wine_main_preload_info) return;
    own_descriptors();
    count = read_maps();
    if (count < 0) {
        say("reserve_i386: cannot read /proc/self/maps; Wine reserves its ranges itself\n");
        return;
    }
    for (i = 0; i < sizeof wanted / sizeof wanted[0]; ++i) {
        ulong at = (ulong)wanted[i].addr, stop = at + wanted[i].size;
        int m;
        for (m = 0; m < count && at < stop; ++m) {
            if (maps[m][1] <= at || maps[m][0] >= stop) continue;
            if (reserve(at, maps[m][0], &n) < 0) goto full;
            at = maps[m][1];
        }
        if (reserve(at, stop, &n) < 0) goto full;
    }
    wine_main_preload_info = reserved;
    return;
full:
    say("reserve_i386: could not reserve Wine's address ranges\n");
    wine_main_preload_info = n ? reserved : 0;
}
