# Build the tool
CC ?= cc
CFLAGS := -O2 -Wall
SRCS = main.c util.c \
       io.c
OBJS = $(SRCS:.c=.o)

.PHONY: all clean
all: tool

tool: $(OBJS) | bin
	@echo "linking $@"
	$(CC) $(CFLAGS) -o bin/$@ $^

%.o: %.c
	$(CC) -c $< -o $@ # shell sees this

ifeq ($(DEBUG),1)
override CFLAGS += -g
endif

define HELP
make all   # builds
endef

clean: ; rm -f $(OBJS)
-include $(OBJS:.o=.d)
