/* The bare side of the side-by-side frame benchmark: a minimal SDL2 program that draws the draws of one
   recorded game frame (FrameProbe --record) every frame, with the same window, software renderer and
   pacing as the game, and measures itself the same way (FrameStats.h). Sprites are rasterised by
   SDL_image at their recorded size and converted to the window's layout once; texts are drawn once by
   SDL_ttf from their plain string.
     BareFrame RECORD FRAMES FONT BOLD_FONT [--uncapped] */
#include "FrameStats.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <math.h>
#include <string.h>

/* A sprite or text carries a texture made once in Load and copied every frame; a fill has none and
   is drawn straight from its colour. */
enum Kind { SPRITE, TEXT, FILL };

/* dst is in window pixels. Sprites and fills are drawn with r, g and b; for text they are already
   in the texture's pixels, so DrawFrame applies just a. */
typedef struct Draw {
    enum Kind kind;
    SDL_Texture* texture;
    SDL_FRect dst;
    Uint8 r, g, b, a;
    int blend, flip;
} Draw;

/* Static storage starts count at 0 and keeps the two large sample arrays off the stack. */
static FrameStats stats;

/* Picks a texture layout that matches the window's but has an alpha channel. A window without
   alpha gets the byte its colours leave free: masks FF0000, FF00 and FF give alpha FF000000, which
   is ARGB8888. Windows that are not 4 bytes a pixel fall back to ARGB8888. */
static Uint32 TextureFormat(SDL_Window* window) {
    int bits = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    Uint32 format = SDL_GetWindowPixelFormat(window);
    if (!SDL_PixelFormatEnumToMasks(format, &bits, &r, &g, &b, &a) || SDL_BYTESPERPIXEL(format) != 4) {
        return SDL_PIXELFORMAT_ARGB8888;
    }
    return SDL_MasksToPixelFormatEnum(32, r, g, b, a != 0 ? a : ~(r | g | b));
}

/* Takes ownership of the surface and frees it. NULL passes through, so a failed image load or text
   rendering can be handed in directly. */
static SDL_Texture* Upload(SDL_Renderer* renderer, Uint32 format, SDL_Surface* surface) {
    if (surface == NULL) {
        return NULL;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0);
    SDL_FreeSurface(surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, converted);
    SDL_FreeSurface(converted);
    return texture;
}

/* A white disc whose alpha fades from the centre to nothing at the rim, so the colour modulation
   in DrawFrame can tint it. */
static SDL_Surface* Dot(void) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 64; ++y) {
        Uint32* row = (Uint32*)((Uint8*)s->pixels + y * s->pitch);
        for (int x = 0; x < 64; ++x) {
            float dx = ((float)x + 0.5f) / 64.0f * 2.0f - 1.0f;
            float dy = ((float)y + 0.5f) / 64.0f * 2.0f - 1.0f;
            float a = 1.0f - sqrtf(dx * dx + dy * dy);
            a = a < 0.0f ? 0.0f : a;
            /* Smoothstep eases both ends of the fade: 0.5 stays 0.5, while 0.25 drops to about
               0.16. */
            a = a * a * (3.0f - 2.0f * a);
            row[x] = (Uint32)lroundf(a * 255.0f) << 24 | 0x00FFFFFFu;
        }
    }
    return s;
}

/* The text without its markup, with "\n" back as line breaks. */
static void Plain(const char* in, char* out) {
    /* Output is never longer than the input, so a buffer of the input's size is enough. A '>'
       outside a tag is kept as text. */
    int inTag = 0;
    for (; *in != 0; ++in) {
        if (in[0] == '\\' && in[1] == 'n') {
            *out++ = '\n';
            ++in;
        } else if (*in == '<') {
            inTag = 1;
        } else if (*in == '>' && inTag) {
            inTag = 0;
        } else if (!inTag) {
            *out++ = *in;
        }
    }
    *out = 0;
}

/* Clamps before scaling, so tints outside 0 to 1 cannot wrap around in the byte; 0.5 becomes 128. */
static Uint8 Byte(float v) {
    return (Uint8)lroundf((v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v) * 255.0f);
}

/* Reads the recorded frame; returns the number of draws. */
static int Load(const char* path, SDL_Renderer* renderer, Uint32 format, const char* fontPath,
                const char* boldPath, Draw* draws, int max) {
    FILE* in = fopen(path, "r");
    if (in == NULL) {
        /* Distinguishes an unreadable record from one with no usable draws, which returns 0. */
        return -1;
    }
    static char line[65536];
    static char what[65536];
    static char plain[65536];
    int n = 0;
    while (n < max && fgets(line, sizeof line, in) != NULL) {
        /* Splits by hand because strtok would merge neighbouring tabs and lose an empty field, and
           an empty name in field 1 has a meaning below. */
        char* field[16];
        int count = 0;
        for (char* p = line; count < 16;) {
            field[count++] = p;
            char* tab = strchr(p, '\t');
            if (tab == NULL) {
                break;
            }
            *tab = 0;
            p = tab + 1;
        }
        if (count < 16) {
            continue;
        }
        Draw* d = &draws[n];
        /* The slot may still hold values from a draw that was given up, since n advances only at
           the end of the loop. */
        memset(d, 0, sizeof *d);
        d->kind = strcmp(field[0], "sprite") == 0 ? SPRITE : strcmp(field[0], "text") == 0 ? TEXT : FILL;
        snprintf(what, sizeof what, "%s", field[1]);
        int width = atoi(field[2]);
        int height = atoi(field[3]);
        d->dst = (SDL_FRect){strtof(field[4], NULL), strtof(field[5], NULL), strtof(field[6], NULL),
                             strtof(field[7], NULL)};
        d->r = Byte(strtof(field[8], NULL));
        d->g = Byte(strtof(field[9], NULL));
        d->b = Byte(strtof(field[10], NULL));
        d->a = Byte(strtof(field[11], NULL));
        d->blend = atoi(field[12]);
        d->flip = (atoi(field[13]) ? SDL_FLIP_HORIZONTAL : 0) | (atoi(field[14]) ? SDL_FLIP_VERTICAL : 0);
        if (d->kind == SPRITE) {
            SDL_Surface* s = NULL;
            /* A sprite recorded without a file name is drawn as the soft disc. */
            if (what[0] == 0) {
                s = Dot();
            } else if (strstr(what, ".svg") != NULL) {
                s = IMG_LoadSizedSVG_RW(SDL_RWFromFile(what, "rb"), width, height);
            } else {
                /* Other image files keep their own size here and are scaled to dst when copied. */
                s = IMG_Load(what);
            }
            d->texture = Upload(renderer, format, s);
            if (d->texture == NULL) {
                /* Leaves n alone, so the next line reuses this slot and no sprite or text without
                   a texture reaches DrawFrame. */
                continue;
            }
        } else if (d->kind == TEXT) {
            TTF_Font* font = TTF_OpenFont(atoi(field[15]) ? boldPath : fontPath, height);
            if (font == NULL) {
                continue;
            }
            Plain(what, plain);
            SDL_Color colour = {d->r, d->g, d->b, 255};
            /* Wrap length 0 breaks only at the newlines Plain put back. The colour is rendered
               opaque; the recorded alpha is applied at draw time. */
            d->texture = Upload(renderer, format, TTF_RenderUTF8_Blended_Wrapped(font, plain, colour, 0));
            TTF_CloseFont(font);
            if (d->texture == NULL) {
                continue;
            }
        }
        ++n;
    }
    fclose(in);
    return n;
}

static void DrawFrame(SDL_Renderer* renderer, const Draw* draws, int n) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < n; ++i) {
        const Draw* d = &draws[i];
        SDL_BlendMode mode = d->blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        if (d->kind == FILL) {
            SDL_SetRenderDrawBlendMode(renderer, mode);
            SDL_SetRenderDrawColor(renderer, d->r, d->g, d->b, d->a);
            SDL_RenderFillRectF(renderer, &d->dst);
            continue;
        }
        SDL_SetTextureBlendMode(d->texture, mode);
        /* Modulating text by its colour too would apply the tint twice, turning 0.5 into 0.25. */
        if (d->kind == TEXT) {
            SDL_SetTextureAlphaMod(d->texture, d->a);
        } else {
            SDL_SetTextureColorMod(d->texture, d->r, d->g, d->b);
            SDL_SetTextureAlphaMod(d->texture, d->a);
        }
        if (d->flip == 0) {
            SDL_RenderCopyF(renderer, d->texture, NULL, &d->dst);
        } else {
            SDL_RenderCopyExF(renderer, d->texture, NULL, &d->dst, 0.0, NULL, (SDL_RendererFlip)d->flip);
        }
    }
    SDL_RenderPresent(renderer);
}

/* The same pacing as the game's: frames start on a grid of periods, a whole period late restarts it. */
static void Pace(double frameStart, double* next, double period) {
    *next = (*next == 0.0 ? frameStart : *next) + period;
    double now = FrameStatsClock(CLOCK_MONOTONIC);
    /* With the target already past, the grid restarts from now without sleeping, so no burst of
       short frames follows to catch up. */
    if (now >= *next) {
        *next = now;
        return;
    }
    double rest = *next - now;
    struct timespec t = {(time_t)rest, (long)((rest - (double)(time_t)rest) * 1e9)};
    nanosleep(&t, NULL);
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: BareFrame RECORD FRAMES FONT BOLD_FONT [--uncapped]\n");
        return 2;
    }
    int frames = atoi(argv[2]);
    int paced = !(argc > 5 && strcmp(argv[5], "--uncapped") == 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        fprintf(stderr, "BareFrame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    /* Set before the renderer exists, because SDL reads this hint when the software renderer takes
       the window's surface. */
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer = window != NULL ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (renderer == NULL) {
        fprintf(stderr, "BareFrame: %s\n", SDL_GetError());
        return 1;
    }
    static Draw draws[4096];
    int n = Load(argv[1], renderer, TextureFormat(window), argv[3], argv[4], draws, 4096);
    if (n < 0) {
        fprintf(stderr, "BareFrame: cannot read %s\n", argv[1]);
        return 1;
    }
    const double period = 1.0 / 60.0;
    double next = 0.0;
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Event e;
        /* Events are drained and dropped, so closing the window does not cut the frame count
           short. */
        while (SDL_PollEvent(&e) != 0) {
        }
        FrameStatsMark(&stats);
        double start = stats.wall[stats.count - 1];
        DrawFrame(renderer, draws, n);
        if (frame == 0) {
            /* Printed after the present and flushed at once, so a reader on a pipe sees it without
               delay. */
            printf("first-frame\n");
            fflush(stdout);
        }
        if (paced) {
            Pace(start, &next, period);
        }
    }
    /* A closing mark, because the last frame's cost is the difference between two marks. */
    FrameStatsMark(&stats);
    /* Leaves out the first quarter of the frames, at most 60: 100 frames skip 25, 600 skip 60. */
    FrameStatsPrint(&stats, frames / 4 < 60 ? frames / 4 : 60, period);
    /* Textures belong to the renderer, so they are released before it. */
    for (int i = 0; i < n; ++i) {
        if (draws[i].texture != NULL) {
            SDL_DestroyTexture(draws[i].texture);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
